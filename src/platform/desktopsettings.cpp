#include "platform/desktopsettings.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
// A portal that is installed but slow must not hold up the first window for long.
constexpr int readTimeoutMs = 500;

// The portal wraps a value in one or two variants.
QVariant unwrapped(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

DesktopSettings& DesktopSettings::instance() {
    static DesktopSettings* settings = new DesktopSettings;
    return *settings;
}

DesktopSettings::DesktopSettings() {
    // The slot's argument type must be known before D-Bus can match the signal to it.
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection::sessionBus().connect(portalService, portalPath, portalSettings, "SettingChanged", this,
                                          SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<QVariant> DesktopSettings::read(const QString& group, const QString& key) const {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, "Read");
    call << group << key;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, readTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrapped(reply.arguments().constFirst());
}

void DesktopSettings::portalSettingChanged(const QString& group, const QString& key,
                                           const QDBusVariant& value) {
    emit settingChanged(group, key, unwrapped(value.variant()));
}
