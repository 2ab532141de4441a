/*
 * Plays the tray's watcher service on the session bus from a thread of its own, so that
 * registrations are answered while the test's thread is busy. run() creates the connection and the
 * exported object there, and startAndClaim() blocks until the name is claimed or refused.
 * Registrations pass through record() into a list guarded by m_mutex, as both threads use it.
 */
#include "support/statusnotifierwatcher.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QEventLoop>

// The watcher's interface as the item and hosts call it.
class WatcherObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    explicit WatcherObject(StatusNotifierWatcher& owner)
        : m_owner(owner) {}

    // True without any registered host, since an item may otherwise take the tray to be absent.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_owner.items(); }

public slots:
    // Called with "/StatusNotifierItem" by the connection ":1.42", this records ":1.42", while the
    // signal still carries the path as given.
    void RegisterStatusNotifierItem(const QString& service) {
        // An item may register by its object path alone; it then means the caller's own name.
        m_owner.record(service.startsWith('/') ? message().service() : service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    StatusNotifierWatcher& m_owner;
};

StatusNotifierWatcher::StatusNotifierWatcher() = default;

StatusNotifierWatcher::~StatusNotifierWatcher() {
    // Ends exec() in run(), then waits for its cleanup, so the thread is done before the members
    // it uses are destroyed.
    quit();
    wait();
}

bool StatusNotifierWatcher::startAndClaim() {
    start();
    QMutexLocker lock(&m_mutex);
    // The flag covers both a claim settled before the wait began and a wake-up without cause.
    while (!m_ready)
        m_claimed.wait(&m_mutex);
    return m_owned;
}

QStringList StatusNotifierWatcher::items() const {
    QMutexLocker lock(&m_mutex);
    return m_items;
}

void StatusNotifierWatcher::record(const QString& service) {
    {
        QMutexLocker lock(&m_mutex);
        m_items << service;
    }
    // Emitted after the lock is released: a directly connected slot may call items(), which takes
    // the same mutex.
    emit itemRegistered(service);
}

void StatusNotifierWatcher::run() {
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "status-notifier-watcher");
        WatcherObject watcher(*this);
        // The object is exported before the name is claimed, so whoever sees the name finds the
        // object behind it. The first failing step skips the rest.
        const bool owned =
            bus.isConnected() &&
            bus.registerObject("/StatusNotifierWatcher", &watcher, QDBusConnection::ExportAllContents) &&
            bus.registerService("org.kde.StatusNotifierWatcher");
        {
            QMutexLocker lock(&m_mutex);
            m_ready = true;
            m_owned = owned;
        }
        m_claimed.wakeAll();
        exec();
        bus.unregisterObject("/StatusNotifierWatcher");
    }
    // The inner scope has ended by now, so no connection object still refers to the connection
    // being closed.
    QDBusConnection::disconnectFromBus("status-notifier-watcher");
}

#include "statusnotifierwatcher.moc"
