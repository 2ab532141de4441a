/*
 * Plays the desktop's notification service on a D-Bus connection. handleMessage() receives the
 * calls as a virtual object, stores each well-formed Notify in m_posted and replies with an id;
 * the methods that play the user look that id up through senderOf() and send their signal to the
 * connection that posted. start() has to succeed before calls can arrive, and the destructor runs
 * stop().
 */
#include "support/fakenotificationserver.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

// Reads the picture out of hints that hintsOf() has already unwrapped. The newer name is tried
// first, and a name that is present settles the result: an "image-data" of some other type gives
// nullopt without a look at "image_data".
std::optional<FakeNotificationServer::Image> imageHint(const QVariantMap& hints) {
    for (const QString& name : {QStringLiteral("image-data"), QStringLiteral("image_data")}) {
        if (!hints.contains(name))
            continue;
        const QVariant value = hints.value(name);
        if (!value.canConvert<QDBusArgument>())
            return std::nullopt;
        const QDBusArgument argument = value.value<QDBusArgument>();
        FakeNotificationServer::Image image;
        image.hintName = name;
        // The fields have to be read in the order of the wire structure, (iiibiiay), or the values
        // would land in the wrong members.
        argument.beginStructure();
        argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
            image.channels >> image.data;
        argument.endStructure();
        return image;
    }
    return std::nullopt;
}

// Demarshals the a{sv} map. A structured value such as the image is still a QDBusArgument after
// unwrapping, which is the form imageHint() looks for.
QVariantMap hintsOf(const QVariant& argument) {
    QVariantMap hints;
    argument.value<QDBusArgument>() >> hints;
    // Each value arrives wrapped in its variant.
    for (auto it = hints.begin(); it != hints.end(); ++it)
        if (it->canConvert<QDBusVariant>())
            *it = it->value<QDBusVariant>().variant();
    return hints;
}

} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QStringList capabilities,
                                               QString specVersion)
    : m_bus(std::move(bus))
    , m_capabilities(std::move(capabilities))
    , m_specVersion(std::move(specVersion)) {}

FakeNotificationServer::~FakeNotificationServer() {
    stop();
}

bool FakeNotificationServer::start() {
    // The object goes up before the name, so a client that sees the name appear finds something to
    // answer it.
    if (!m_bus.registerVirtualObject(objectPath, this))
        return false;
    if (m_bus.interface()
            ->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                              QDBusConnectionInterface::DontAllowReplacement)
            .value() == QDBusConnectionInterface::ServiceRegistered)
        return true;
    // The name was not granted; taking the object down again leaves nothing of the failed start on
    // the connection.
    m_bus.unregisterObject(objectPath);
    return false;
}

void FakeNotificationServer::stop() {
    if (!m_bus.isConnected())
        return;
    m_bus.unregisterService(serviceName);
    m_bus.unregisterObject(objectPath);
}

// Gives the bus name of the poster, or an empty string for an unknown id. Replacements add entries
// with the same id, and the oldest entry is the one found.
QString FakeNotificationServer::senderOf(quint32 id) const {
    for (const Posted& posted : m_posted)
        if (posted.id == id)
            return posted.sender;
    return {};
}

void FakeNotificationServer::sendActionTo(const QString& destination, quint32 id, const QString& key) {
    QDBusMessage signal = QDBusMessage::createTargetedSignal(destination, objectPath, serviceName,
                                                             QStringLiteral("ActionInvoked"));
    signal << id << key;
    m_bus.send(signal);
}

void FakeNotificationServer::invokeAction(quint32 id, const QString& key) {
    sendActionTo(senderOf(id), id, key);
}

void FakeNotificationServer::invokeActionWithToken(quint32 id, const QString& key, const QString& token) {
    QDBusMessage signal = QDBusMessage::createTargetedSignal(senderOf(id), objectPath, serviceName,
                                                             QStringLiteral("ActivationToken"));
    signal << id << token;
    m_bus.send(signal);
    invokeAction(id, key);
}

void FakeNotificationServer::close(quint32 id, quint32 reason) {
    QDBusMessage signal = QDBusMessage::createTargetedSignal(senderOf(id), objectPath, serviceName,
                                                             QStringLiteral("NotificationClosed"));
    signal << id << reason;
    m_bus.send(signal);
}

QString FakeNotificationServer::introspect(const QString&) const {
    return QStringLiteral("<interface name=\"org.freedesktop.Notifications\"/>");
}

bool FakeNotificationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() != serviceName)
        return false;
    const QString member = message.member();
    if (member == QStringLiteral("GetCapabilities")) {
        connection.send(message.createReply(QVariant(m_capabilities)));
        return true;
    }
    if (member == QStringLiteral("GetServerInformation")) {
        connection.send(message.createReply(
            {QStringLiteral("fake"), QStringLiteral("tests"), QStringLiteral("1"), m_specVersion}));
        return true;
    }
    // A Notify with another number of arguments falls through to the UnknownMethod error below, so
    // the at() calls stay in range.
    if (member == QStringLiteral("Notify") && message.arguments().size() == 8) {
        const QVariantList arguments = message.arguments();
        Posted posted{.sender = message.service(),
                      .appName = arguments.at(0).toString(),
                      .replacesID = arguments.at(1).toUInt(),
                      .appIcon = arguments.at(2).toString(),
                      .summary = arguments.at(3).toString(),
                      .body = arguments.at(4).toString(),
                      .actions = arguments.at(5).toStringList(),
                      .hints = hintsOf(arguments.at(6)),
                      .expireTimeout = arguments.at(7).toInt(),
                      .image = std::nullopt};
        posted.image = imageHint(posted.hints);
        // A replacement keeps its id and uses up no new one: posts with replacesID 0, 0, 1 get the
        // ids 1, 2, 1, and the next new one gets 3.
        posted.id = posted.replacesID != 0 ? posted.replacesID : m_nextID++;
        m_posted.append(posted);
        connection.send(message.createReply(QVariant(posted.id)));
        // Comes last, so a listener already finds the entry in posted().
        emit notified();
        return true;
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
}
