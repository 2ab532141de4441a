/*
 * Makes one process per session the running copy and passes later launches on to it. claim() tries
 * the bus name when the session bus is there, otherwise a lock file. A launch that loses the name
 * calls Activate on the owner, which turns the platform data into activationRequested. The lock
 * file has no such channel, so there the second launch only learns that it lost.
 */
#include "platform/singleinstance.h"

#include "platform/log.h"
#include "platform/privatefiles.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QStandardPaths>

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
constexpr int activateTimeoutMs = 3000;

} // namespace

const QString SingleInstance::serviceName = QStringLiteral("com.pennyloft.app");
const QString SingleInstance::objectPath = QStringLiteral("/com/pennyloft/app");

SingleInstance::SingleInstance(QDBusConnection sessionBus, QString lockFolder, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(sessionBus))
    , m_lockFolder(std::move(lockFolder)) {}

SingleInstance::~SingleInstance() {
    // False after a lock-file claim or a lost name, when no object of ours is left on the bus.
    if (m_registered)
        m_bus.unregisterObject(objectPath);
}

QString SingleInstance::defaultLockFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QVariantMap SingleInstance::launchPlatformData() {
    QVariantMap platformData;
    // Unset and empty variables are treated alike: no key is added, and Activate later reads a
    // missing key as an empty string.
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        platformData.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty())
        platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(id));
    return platformData;
}

bool SingleInstance::claim(const QVariantMap& platformData) {
    if (m_bus.isConnected() && m_bus.interface())
        return claimBusName(platformData);
    return claimLockFile();
}

bool SingleInstance::claimBusName(const QVariantMap& platformData) {
    // The object is there before the name, so a launch that finds the name can call it at once.
    m_registered = m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    if (m_bus.registerService(serviceName))
        return true;
    // The name belongs to another copy, so this object is withdrawn again, and the flag cleared to
    // keep the destructor from unregistering it a second time.
    m_bus.unregisterObject(objectPath);
    m_registered = false;
    askRunningCopyForward(platformData);
    return false;
}

void SingleInstance::askRunningCopyForward(const QVariantMap& platformData) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, applicationInterface,
                                                       QStringLiteral("Activate"));
    call << platformData;
    // Holds this launch up for at most 3000 ms. An error reply, a timeout included, is only
    // logged: claim() returns false either way.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, activateTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(Log::app).noquote() << "The running Pennyloft did not answer:" << reply.errorMessage();
    else
        qCInfo(Log::app) << "Pennyloft is already running; its window was brought forward";
}

bool SingleInstance::claimLockFile() {
    QDir().mkpath(m_lockFolder);
    const QString path = QDir(m_lockFolder).filePath(serviceName + QStringLiteral(".lock"));
    // Kept as a member because QLockFile releases the lock when destroyed; the claim lasts as long
    // as this object.
    m_lock = std::make_unique<QLockFile>(path);
    // A lock left by a copy that died is taken over.
    if (m_lock->tryLock(0)) {
        // The runtime folder is the session's and stays as it is; the lock file names this process.
        PrivateFiles::tighten(path);
        return true;
    }
    qCInfo(Log::app) << "Pennyloft is already running";
    m_lock.reset();
    return false;
}

void SingleInstance::Activate(const QVariantMap& platformData) {
    // The activation token goes first; with no token and startup id "abc", the signal carries
    // "abc".
    QString token = platformData.value(QStringLiteral("activation-token")).toString();
    if (token.isEmpty())
        token = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    emit activationRequested(token.toUtf8());
}
