#pragma once

#include "core/appmodel.h"
#include "shared/widget/widgetdisplaymodel.h"
#include "shared/widget/widgetsnapshot.h"
#include "tray/pausecontrols.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the tray's panel shows: today's figures for all apps from the kept snapshot, and the pause as the
// panel last read it.
class MenuBarContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tray item makes the panel's model")
    Q_PROPERTY(AppModel* appModel READ appModel CONSTANT)
    Q_PROPERTY(QString currency READ currency NOTIFY figuresChanged)
    Q_PROPERTY(double todayMinor READ todayMinor NOTIFY figuresChanged)
    Q_PROPERTY(QString salesCountText READ salesCountText NOTIFY figuresChanged)
    // The change against yesterday at this time as a fraction, or null without a comparison.
    Q_PROPERTY(QVariant delta READ delta NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList hourlyBars READ hourlyBars NOTIFY figuresChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedUntilChanged)
    Q_PROPERTY(QString pausedLine READ pausedLine NOTIFY pausedUntilChanged)
public:
    MenuBarContentModel(AppModel& model, const Clock& clock, QObject* parent = nullptr);

    void setSnapshot(const WidgetSnapshot& snapshot);

    AppModel* appModel() const { return &m_model; }
    QString currency() const { return m_display.currency; }
    double todayMinor() const { return double(m_display.todayMinor); }
    QString salesCountText() const;
    QVariant delta() const;
    // The fraction only when yesterday at this time earned at least one minor unit.
    static std::optional<double> deltaFraction(qint64 today, qint64 yesterdaySameTime);
    QVariantList hourlyBars() const;

    // Read from the stored pause the first time it is asked for, then at each showing and after each action.
    const std::optional<QDateTime>& pausedUntil();
    bool paused() { return pausedUntil().has_value(); }
    QString pausedLine();

    Q_INVOKABLE void refreshPause();
    Q_INVOKABLE void openApp();
    Q_INVOKABLE void pauseForOneHour();
    Q_INVOKABLE void pauseUntilTomorrow();
    Q_INVOKABLE void resumeNotifications();
    Q_INVOKABLE void quit();

signals:
    void figuresChanged();
    void pausedUntilChanged();

private:
    AppModel& m_model;
    PauseControls m_pause;
    WidgetDisplayModel m_display;
    // None until first read; then the pause as last read.
    std::optional<std::optional<QDateTime>> m_pausedUntil;
};
