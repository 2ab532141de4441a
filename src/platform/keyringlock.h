#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <functional>

// Whether the desktop keyring's default collection is locked, from the Secret Service's own "Locked"
// property, read again whenever the service announces a change of a collection; and the user's way to
// unlock it, through the keyring's own prompt. Without a Secret Service on the bus it never reads as locked.
class KeyringLock : public QObject {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.secrets");
    static inline const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
    static inline const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

    // The session bus in the application and in tests.
    explicit KeyringLock(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool isLocked() const { return m_locked; }
    // Asks the Secret Service to unlock the default collection; it shows its own prompt when it needs one.
    void unlock();

signals:
    void lockedChanged();

private slots:
    // Taking the message itself: a slot of D-Bus argument types is refused before QtDBus has met them.
    void collectionChanged(const QDBusMessage& signal);
    void promptCompleted(const QDBusMessage& signal);

private:
    void withDefaultCollection(std::function<void(const QString& path)> then);
    void refresh();
    void setLocked(bool locked);

    QDBusConnection m_bus;
    bool m_locked = false;
    QString m_prompt;         // the unlock prompt being shown
    quint64 m_generation = 0; // answers of an older read are dropped
};
