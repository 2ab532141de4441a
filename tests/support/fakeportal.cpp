/*
 * Answers for the desktop portal's settings on a named session bus connection: start() exports
 * Read() and takes the name, announce() stores a value before signalling it, so that a later
 * Read() agrees, and stop() undoes start().
 */
#include "support/fakeportal.h"

#include <QDBusMessage>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");

} // namespace

bool FakePortal::start() {
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    // Only slots marked Q_SCRIPTABLE are exported; the object comes before the name, so it is
    // there for the first caller.
    return m_bus.registerObject(portalPath, this, QDBusConnection::ExportScriptableSlots) &&
           m_bus.registerService(portalService);
}

void FakePortal::stop() {
    m_bus.unregisterService(portalService);
    m_bus.unregisterObject(portalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

void FakePortal::announce(const QString& key, uint value) {
    (key == u"contrast" ? m_contrast : m_colorScheme) = value;
    QDBusMessage signal = QDBusMessage::createSignal(
        portalPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    signal << appearanceGroup << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}

QDBusVariant FakePortal::Read(const QString& group, const QString& key) {
    // The number is wrapped in two variants here, whereas the SettingChanged signal above carries
    // it in one.
    if (group == appearanceGroup && (key == u"color-scheme" || key == u"contrast"))
        return QDBusVariant(
            QVariant::fromValue(QDBusVariant(key == u"contrast" ? m_contrast : m_colorScheme)));
    // The error is the whole reply; the empty value returned after it is not sent.
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
    return {};
}
