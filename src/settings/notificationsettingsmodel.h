#pragma once

#include "core/appmodel.h"
#include "core/fanout/salesound.h"
#include "model/preferences.h"
#include "platform/notificationpermission.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class SaleSoundPlayer;

// The Notifications tab's preferences, the pause of all alerts and the desktop's permission. Choices are
// written the moment they are made; the alert decisions read them afresh for every sale.
class NotificationSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)

    // "" until the first read, else "notDetermined", "denied", "authorized", "provisional" or "ephemeral".
    Q_PROPERTY(QString authorization READ authorizationText NOTIFY authorizationChanged)
    Q_PROPERTY(bool showsPermissionWarning READ showsPermissionWarning NOTIFY authorizationChanged)
    Q_PROPERTY(bool canOpenNotificationSettings READ canOpenNotificationSettings NOTIFY modelChanged)

    // {value, label, description} rows, in order; the index is -1 for stored text of no style.
    Q_PROPERTY(QVariantList alertStyles READ alertStyles CONSTANT)
    Q_PROPERTY(int alertStyleIndex READ alertStyleIndex NOTIFY preferencesChanged)
    Q_PROPERTY(QString alertStyleDescription READ alertStyleDescription NOTIFY preferencesChanged)
    Q_PROPERTY(bool celebrations READ celebrations WRITE setCelebrations NOTIFY preferencesChanged)
    Q_PROPERTY(bool sandboxAlerts READ sandboxAlerts WRITE setSandboxAlerts NOTIFY preferencesChanged)

    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY preferencesChanged)
    Q_PROPERTY(QVariantList sounds READ sounds CONSTANT)
    Q_PROPERTY(int soundIndex READ soundIndex NOTIFY preferencesChanged)

    Q_PROPERTY(bool quietEnabled READ quietEnabled WRITE setQuietEnabled NOTIFY preferencesChanged)
    // Minutes after local midnight, as stored.
    Q_PROPERTY(int quietStart READ quietStart NOTIFY preferencesChanged)
    Q_PROPERTY(int quietEnd READ quietEnd NOTIFY preferencesChanged)

    Q_PROPERTY(bool paused READ paused NOTIFY pauseChanged)
    // "Paused until " and the end's date and time; empty while not paused.
    Q_PROPERTY(QString pausedLine READ pausedLine NOTIFY pauseChanged)
public:
    static constexpr int defaultQuietStart = 1320;
    static constexpr int defaultQuietEnd = 480;

    explicit NotificationSettingsModel(QObject* parent = nullptr);
    ~NotificationSettingsModel() override;

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    // The process's permission unless one is set.
    NotificationPermission* permission() const;
    void setPermission(NotificationPermission* permission);
    // Previews play here instead of on a player of the tab's own.
    void setPlayer(std::unique_ptr<SaleSoundPlayer> player);

    const std::optional<NotificationAuthorization>& authorization() const { return m_authorization; }
    QString authorizationText() const;
    bool showsPermissionWarning() const { return m_authorization == NotificationAuthorization::denied; }
    bool canOpenNotificationSettings() const;
    // Each time the tab is shown.
    Q_INVOKABLE void readAuthorization();
    Q_INVOKABLE void openNotificationSettings();

    QVariantList alertStyles() const;
    int alertStyleIndex() const;
    QString alertStyleDescription() const;
    // Stores the style, then asks for permission when it needs notifications and nothing was decided yet.
    Q_INVOKABLE void chooseAlertStyle(int index);
    bool celebrations() const;
    void setCelebrations(bool on);
    bool sandboxAlerts() const;
    void setSandboxAlerts(bool on);

    bool soundEnabled() const;
    void setSoundEnabled(bool on);
    QVariantList sounds() const;
    int soundIndex() const;
    // Stores the sound and plays it.
    Q_INVOKABLE void chooseSound(int index);
    Q_INVOKABLE void previewSound();

    bool quietEnabled() const;
    void setQuietEnabled(bool on);
    int quietStart() const;
    int quietEnd() const;
    // Hour and minute of the day, stored as minutes; out-of-range fields are clamped.
    Q_INVOKABLE void setQuietStart(int hour, int minute);
    Q_INVOKABLE void setQuietEnd(int hour, int minute);

    bool paused() const;
    QString pausedLine() const;
    Q_INVOKABLE void pauseFor(double seconds);
    Q_INVOKABLE void pauseUntilMorning();
    Q_INVOKABLE void resume();

signals:
    void modelChanged();
    void authorizationChanged();
    void preferencesChanged();
    void pauseChanged();

private:
    QCoro::Task<> readAuthorizationTask();
    QCoro::Task<> requestAuthorizationIfNeeded(AlertStyle style);
    void setAuthorization(NotificationAuthorization authorization);
    void setFlag(const QString& key, bool on);
    bool flag(const QString& key, bool fallback) const;
    int minutes(const QString& key, int fallback) const;
    void setMinutes(const QString& key, int hour, int minute);
    std::optional<QDateTime> pausedUntil() const;

    QPointer<AppModel> m_model;
    QPointer<NotificationPermission> m_permission;
    std::unique_ptr<SaleSoundPlayer> m_player;
    std::optional<NotificationAuthorization> m_authorization;
    // Each read or request counts up; only the latest one's answer is kept.
    quint64 m_authorizationGeneration = 0;
};
