#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppModel;

// The Settings tab a window shows, kept per window under "<window>.settingsTab" so that the Settings window
// and the main window's Settings screen each come back on their own last tab. Stored text that names no tab
// reads as "general".
class SettingsTabSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY tabChanged)
    // "settings" or "main".
    Q_PROPERTY(QString window READ window WRITE setWindow NOTIFY tabChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
public:
    explicit SettingsTabSelection(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    QString window() const { return m_window; }
    void setWindow(const QString& window);

    // The tabs' names in their order.
    static QStringList tabs();
    QString tab() const;
    // A name of no tab changes nothing.
    void setTab(const QString& tab);

signals:
    void tabChanged();

private:
    QString key() const;

    QPointer<AppModel> m_model;
    QString m_window;
};
