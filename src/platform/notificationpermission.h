#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <qcorotask.h>

#include <optional>

class DesktopNotifications;

// The statuses a notification permission can have. The desktop asks nobody, so only `authorized` and
// `denied` come from it; the others are here for callers that must tell them apart.
enum class NotificationAuthorization { notDetermined, denied, authorized, provisional, ephemeral };

// A program with fixed arguments, started as it is.
struct SettingsCommand {
    QString program;
    QStringList arguments;
    bool operator==(const SettingsCommand&) const = default;
};

// The desktop's own notification settings for the desktops named in `XDG_CURRENT_DESKTOP` of
// `environment` ("ubuntu:GNOME", "KDE"), when its program is on that environment's PATH.
std::optional<SettingsCommand> notificationSettingsCommand(const QProcessEnvironment& environment);

// Whether Pennyloft may notify, as the desktop's notification server shows it: a server is there and
// shows buttons. Virtual so that a test can stand in for a desktop that asks.
class NotificationPermission : public QObject {
    Q_OBJECT
public:
    explicit NotificationPermission(DesktopNotifications& notifications, QObject* parent = nullptr);
    ~NotificationPermission() override;

    // Never fails: no server, an error or a timeout reads as denied.
    virtual QCoro::Task<NotificationAuthorization> readNotificationAuthorization();
    // Nothing is asked on this desktop: granted is the same read, authorized.
    virtual QCoro::Task<bool> requestNotificationAuthorization();
    virtual bool canOpenNotificationSettings() const;
    // Does nothing where `canOpenNotificationSettings()` is false.
    virtual void openNotificationSettings();

    // The one of the running application, for views; none in tests that set none.
    static NotificationPermission* processInstance();
    static void setProcessInstance(NotificationPermission* permission);

private:
    DesktopNotifications& m_notifications;
    std::optional<SettingsCommand> m_settings;
};
