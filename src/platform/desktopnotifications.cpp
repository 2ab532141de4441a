/*
 * Posts desktop notifications over D-Bus and passes the user's answers back by tag. notify() first
 * needs the capabilities from server(), then records the returned id with its tag and the process
 * that replied; the signal handlers act only on a recorded id coming from that same process.
 * ownerChanged() discards what belonged to a process that lost the name. The coroutines can
 * outlive this object while they wait, so they check a QPointer before touching members again.
 */
#include "platform/desktopnotifications.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>

#include <qcorodbus.h>

namespace {

const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
const QString applicationName = QStringLiteral("Pennyloft");
const QString applicationID = QStringLiteral("com.pennyloft.app");

QDBusMessage methodCall(const QString& method) {
    return QDBusMessage::createMethodCall(DesktopNotifications::service, DesktopNotifications::path,
                                          interfaceName, method);
}

// Servers before version 1.2 of the protocol take the image under its older name.
QString imageHintName(const QString& specVersion) {
    // Missing or unreadable parts count as 0, and the parts compare as numbers: "1" and "1.1" get
    // the older name, "1.2" and "1.10" the newer one.
    const QStringList parts = specVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    return major == 1 && minor < 2 ? QStringLiteral("image_data") : QStringLiteral("image-data");
}

QDBusArgument imageArgument(const NotificationImage& image) {
    QDBusArgument argument;
    argument.beginStructure();
    // The protocol fixes this order: width, height, row stride, has alpha, bits per sample,
    // channels, pixel data.
    argument << image.width << image.height << image.rowStride << true << 8 << 4 << image.rgba;
    argument.endStructure();
    return argument;
}

} // namespace

bool NotificationServer::acceptsImages() const {
    return supports(QStringLiteral("icon-static")) || supports(QStringLiteral("icon-multi"));
}

NotificationError NotificationError::noServer() {
    return {Case::noServer, QStringLiteral("No notification service is running.")};
}

NotificationError NotificationError::denied() {
    return {Case::denied, QStringLiteral("The notification service does not show buttons.")};
}

NotificationError NotificationError::refused(const QString& detail) {
    return {Case::refused, QStringLiteral("The notification service refused the notification: ") + detail};
}

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    // Without a connection there is no watcher and no subscription; server() then finds none and
    // notify() throws noServer.
    if (!m_bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                ownerChanged(oldOwner, newOwner);
            });
    // Any sender: the check against the poster is ours, since a signal names no well-known sender.
    m_bus.connect(QString(), path, interfaceName, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(QDBusMessage)));
    m_bus.connect(QString(), path, interfaceName, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(QDBusMessage)));
    m_bus.connect(QString(), path, interfaceName, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(QDBusMessage)));
}

DesktopNotifications::~DesktopNotifications() = default;

QCoro::Task<std::optional<NotificationServer>> DesktopNotifications::server() {
    // A copy: g++ 12 moves from a member named in co_return.
    if (m_server)
        co_return std::optional(*m_server);
    if (!m_bus.isConnected())
        co_return std::nullopt;
    QPointer self(this);
    // Both calls are sent before either is awaited, so their timeouts overlap and a silent server
    // costs about three seconds, not six.
    QDBusPendingCall capabilitiesCall =
        m_bus.asyncCall(methodCall(QStringLiteral("GetCapabilities")), callTimeoutMSecs);
    QDBusPendingCall informationCall =
        m_bus.asyncCall(methodCall(QStringLiteral("GetServerInformation")), callTimeoutMSecs);
    const QDBusMessage capabilities = co_await capabilitiesCall;
    const QDBusMessage information = co_await informationCall;
    if (!self || capabilities.type() != QDBusMessage::ReplyMessage || capabilities.arguments().isEmpty())
        co_return std::nullopt;
    // The capabilities are required, the version is not: if the second call fails, 1.2 is assumed.
    // The reply holds name, vendor, version and protocol version, hence index 3.
    NotificationServer server{capabilities.arguments().constFirst().toStringList(), QStringLiteral("1.2")};
    if (information.type() == QDBusMessage::ReplyMessage && information.arguments().size() == 4)
        server.specVersion = information.arguments().at(3).toString();
    // An answer from a server that has since gone is used once and not kept.
    if (!m_formerOwners.contains(capabilities.service())) {
        // Stored together, so that ownerChanged() can tell whether the kept answer still comes
        // from the current owner.
        m_server = server;
        m_serverOwner = capabilities.service();
    }
    co_return server;
}

QCoro::Task<bool> DesktopNotifications::authorized() {
    const std::optional<NotificationServer> found = co_await server();
    co_return found && found->supports(QStringLiteral("actions"));
}

// The request is taken by value because it must survive the suspensions; a reference could dangle
// by the time the call is built.
QCoro::Task<> DesktopNotifications::notify(NotificationRequest request) {
    QPointer self(this);
    const std::optional<NotificationServer> found = co_await server();
    if (!self || !found)
        throw NotificationError::noServer();
    if (!found->supports(QStringLiteral("actions")))
        throw NotificationError::denied();

    QVariantMap hints{{QStringLiteral("desktop-entry"), applicationID},
                      {QStringLiteral("suppress-sound"), true}};
    if (request.image && found->acceptsImages())
        hints.insert(imageHintName(found->specVersion), QVariant::fromValue(imageArgument(*request.image)));
    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    // The arguments are positional: the second is the id to replace, where 0 opens a new
    // notification, and the final -1 leaves the expiry to the server.
    call << applicationName << openIDForTag(request.tag) << applicationID << request.summary << request.body
         << request.actions << hints << qint32(-1);

    const QDBusMessage reply = co_await m_bus.asyncCall(call, callTimeoutMSecs);
    // The notification was already sent, so there is nothing to report and no table left to record
    // it in.
    if (!self)
        co_return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw NotificationError::refused(reply.errorMessage().isEmpty() ? reply.errorName()
                                                                        : reply.errorMessage());
    // An id from a server that has gone since means nothing to the one there now.
    if (!m_formerOwners.contains(reply.service()))
        track(reply.arguments().constFirst().toUInt(), {request.tag, reply.service()});
}

void DesktopNotifications::ownerChanged(const QString& oldOwner, const QString& newOwner) {
    if (!oldOwner.isEmpty())
        m_formerOwners.insert(oldOwner);
    // The new owner's reply can arrive before this news. If ":1.5" gives way to ":1.9" and the
    // kept answer is already from ":1.9", it stays; an answer from ":1.5" is dropped.
    if (m_formerOwners.contains(m_serverOwner) || (!newOwner.isEmpty() && newOwner != m_serverOwner)) {
        m_server.reset();
        m_serverOwner.clear();
    }
    for (auto it = m_tracked.begin(); it != m_tracked.end();) {
        if (m_formerOwners.contains(it->owner)) {
            m_order.removeOne(it.key());
            // erase() returns the next entry, so the iterator is advanced only in the other
            // branch.
            it = m_tracked.erase(it);
        } else {
            ++it;
        }
    }
    emit serverChanged();
}

// All three signals carry the notification id first, and message.service() is the sender's unique
// name, which is compared with the one that answered Notify. The result points into m_tracked and
// holds only until that table changes.
const DesktopNotifications::Tracked*
DesktopNotifications::trackedFromOwner(const QDBusMessage& message) const {
    if (message.arguments().isEmpty())
        return nullptr;
    const auto found = m_tracked.constFind(message.arguments().constFirst().toUInt());
    if (found == m_tracked.constEnd() || found->owner != message.service())
        return nullptr;
    return &*found;
}

void DesktopNotifications::onActionInvoked(const QDBusMessage& message) {
    const Tracked* tracked = trackedFromOwner(message);
    if (!tracked || message.arguments().size() < 2)
        return;
    emit actionInvoked(tracked->tag, message.arguments().at(1).toString());
}

void DesktopNotifications::onActivationToken(const QDBusMessage& message) {
    const Tracked* tracked = trackedFromOwner(message);
    if (!tracked || message.arguments().size() < 2)
        return;
    // An empty token is not passed on, so receivers can rely on having one.
    if (const QString token = message.arguments().at(1).toString(); !token.isEmpty())
        emit activationTokenGiven(token.toUtf8());
}

void DesktopNotifications::onNotificationClosed(const QDBusMessage& message) {
    // Once forgotten, the tag maps to 0 again, and the next request under it opens a new
    // notification instead of replacing a closed one.
    if (trackedFromOwner(message))
        forget(message.arguments().constFirst().toUInt());
}

// Searches by value because the table is keyed by id; trackedLimit keeps the scan short.
quint32 DesktopNotifications::openIDForTag(const QString& tag) const {
    for (auto it = m_tracked.constBegin(); it != m_tracked.constEnd(); ++it)
        if (it->tag == tag)
            return it.key();
    return 0;
}

// m_order holds each key of m_tracked exactly once, oldest first, and each removal must update
// both. A replaced notification that keeps its id also keeps its old place in the order. When a
// 257th id arrives, the first one is dropped.
void DesktopNotifications::track(quint32 id, Tracked tracked) {
    if (!m_tracked.contains(id))
        m_order.append(id);
    m_tracked.insert(id, std::move(tracked));
    while (m_order.size() > trackedLimit)
        m_tracked.remove(m_order.takeFirst());
}

void DesktopNotifications::forget(quint32 id) {
    m_tracked.remove(id);
    m_order.removeOne(id);
}
