/*
 * Reports whether the desktop will show notifications and opens the desktop's own settings for
 * them. The constructor looks up the settings program once, and canOpenNotificationSettings() and
 * openNotificationSettings() both go by that stored result. The authorization is not stored: each
 * read asks DesktopNotifications again, so that object must outlive this one.
 */
#include "platform/notificationpermission.h"

#include "platform/desktopnotifications.h"
#include "platform/log.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Owns nothing; the destructor resets it so that views are not left with a dangling pointer.
NotificationPermission* processPermission = nullptr;

struct DesktopSettings {
    QString desktop;
    SettingsCommand command;
};

const DesktopSettings knownDesktops[] = {
    {QStringLiteral("GNOME"), {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}}},
    {QStringLiteral("KDE"), {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}}},
};

} // namespace

// Takes the desktop names in their listed order, so the first with a known and installed program
// wins. With "ubuntu:GNOME", "ubuntu" matches no row, then "GNOME" gives gnome-control-center with
// the argument "notifications".
std::optional<SettingsCommand> notificationSettingsCommand(const QProcessEnvironment& environment) {
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QStringList path =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        for (const DesktopSettings& known : knownDesktops) {
            if (desktop.compare(known.desktop, Qt::CaseInsensitive) != 0)
                continue;
            // The full path, so that what starts is what was found.
            const QString program = QStandardPaths::findExecutable(known.command.program, path);
            if (!program.isEmpty())
                return SettingsCommand{program, known.command.arguments};
        }
    }
    return std::nullopt;
}

NotificationPermission::NotificationPermission(DesktopNotifications& notifications, QObject* parent)
    : QObject(parent)
    , m_notifications(notifications)
    , m_settings(notificationSettingsCommand(QProcessEnvironment::systemEnvironment())) {}

NotificationPermission::~NotificationPermission() {
    // Another instance may have been set since, and its registration must stay.
    if (processPermission == this)
        processPermission = nullptr;
}

QCoro::Task<NotificationAuthorization> NotificationPermission::readNotificationAuthorization() {
    const bool allowed = co_await m_notifications.authorized();
    co_return allowed ? NotificationAuthorization::authorized : NotificationAuthorization::denied;
}

QCoro::Task<bool> NotificationPermission::requestNotificationAuthorization() {
    // Goes through the virtual read, so an override of that changes this answer too.
    co_return co_await readNotificationAuthorization() == NotificationAuthorization::authorized;
}

bool NotificationPermission::canOpenNotificationSettings() const {
    return m_settings.has_value();
}

void NotificationPermission::openNotificationSettings() {
    if (!m_settings)
        return;
    // Detached, so the settings window can outlive the application; a failed start is only logged,
    // as the caller gets no result.
    if (!QProcess::startDetached(m_settings->program, m_settings->arguments))
        qCWarning(Log::notifications) << "Could not start" << m_settings->program;
}

NotificationPermission* NotificationPermission::processInstance() {
    return processPermission;
}

void NotificationPermission::setProcessInstance(NotificationPermission* permission) {
    processPermission = permission;
}
