/*
 * Locks and unlocks a keyring over the Secret Service D-Bus API, and runs a separate keyring for
 * tests. KeyringControl works on whichever connection it is given and finds the collection through
 * the "default" alias at each call. PrivateKeyring starts a bus daemon, then gnome-keyring-daemon
 * on that bus, and sets m_bus only once the service name is there; an earlier failure ends the
 * constructor without that step.
 */
#include "support/keyringcontrol.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDebug>
#include <QDir>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QUuid>

namespace {

const QString secrets = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// The Secret Service's Secret structure (oayays).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

} // namespace

// Has to stand outside the unnamed namespace, as the macro specialises a Qt template.
Q_DECLARE_METATYPE(Secret)

namespace {

// Qt D-Bus derives the signature from the order of these writes, so it has to match the structure
// above and the reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

QDBusMessage serviceCall(const QString& method) {
    return QDBusMessage::createMethodCall(secrets, secretsPath, serviceInterface, method);
}

} // namespace

KeyringControl::KeyringControl(QDBusConnection bus, QByteArray password)
    : m_bus(std::move(bus))
    , m_password(std::move(password)) {
    // Without this registration a Secret inside a QVariant could not be sent as a call argument.
    qDBusRegisterMetaType<Secret>();
}

QString KeyringControl::defaultCollection() {
    QDBusMessage call = serviceCall(QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    const QDBusReply<QDBusObjectPath> alias = m_bus.call(call);
    return alias.isValid() ? alias.value().path() : QString();
}

bool KeyringControl::lock() {
    QDBusMessage call = serviceCall(QStringLiteral("Lock"));
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(defaultCollection())});
    // True means the service replied without an error; the contents of the reply are not looked
    // at.
    return m_bus.call(call).type() == QDBusMessage::ReplyMessage;
}

// Opens a session, hands the password over in it and closes it again, also when the unlock is
// refused.
bool KeyringControl::unlock() {
    QDBusMessage open = serviceCall(QStringLiteral("OpenSession"));
    // The "plain" algorithm sends secrets unencrypted and needs no key exchange, so the Secret
    // below carries no parameters.
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = m_bus.call(open);
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) {
        qWarning().noquote() << "No keyring session:" << opened.errorName() << opened.errorMessage();
        return false;
    }
    // The reply holds the algorithm's output and then the session's path, which the Secret has to
    // name.
    const auto session = qvariant_cast<QDBusObjectPath>(opened.arguments().at(1));
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        secrets, secretsPath, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"));
    unlock << QVariant::fromValue(QDBusObjectPath(defaultCollection()))
           << QVariant::fromValue(Secret{session, {}, m_password, QStringLiteral("text/plain")});
    const QDBusMessage answer = m_bus.call(unlock);
    const bool unlocked = answer.type() == QDBusMessage::ReplyMessage;
    if (!unlocked)
        qWarning().noquote() << "Keyring unlock refused:" << answer.errorName() << answer.errorMessage();
    m_bus.call(QDBusMessage::createMethodCall(
        secrets, session.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close")));
    return unlocked;
}

// The random part keeps connection names apart: connecting under a name in use would return the
// existing connection.
PrivateKeyring::PrivateKeyring()
    : m_connectionName(QStringLiteral("private-keyring-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    m_busDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
    if (!m_home.isValid() || !m_busDaemon.waitForStarted() || !m_busDaemon.waitForReadyRead(5000))
        return;
    const QString address = QString::fromUtf8(m_busDaemon.readLine()).trimmed();
    // Its own files and control socket, apart from the session's keyring.
    QDir(m_home.path()).mkpath(QStringLiteral("data"));
    QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
    // An inherited value would point to the control folder of the session's own keyring.
    environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    m_keyring.setProcessEnvironment(environment);
    m_keyring.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted())
        return;
    m_keyring.write("test\n");
    // With --unlock the daemon reads the password from standard input, and closing the channel
    // marks its end.
    m_keyring.closeWriteChannel();
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    if (!bus.isConnected())
        return;
    // The daemon takes its name a moment after it starts.
    QDBusServiceWatcher watcher(secrets, bus, QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    // The daemon may have its name before the watcher exists, so the check covers that case and
    // the wait the other.
    if (bus.interface()->isServiceRegistered(secrets) || registered.wait(10'000))
        m_bus = bus;
}

PrivateKeyring::~PrivateKeyring() {
    // The connection goes first, then the keyring, then the bus it depends on, each process
    // getting up to five seconds to end.
    QDBusConnection::disconnectFromBus(m_connectionName);
    for (QProcess* process : {&m_keyring, &m_busDaemon}) {
        process->terminate();
        process->waitForFinished(5000);
    }
}
