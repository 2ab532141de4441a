#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Locks and unlocks a GNOME Keyring's default collection over D-Bus as the desktop does: Lock through the
// Secret Service, unlock through the keyring's own master-password call, so that no prompt window is needed.
class KeyringControl {
public:
    explicit KeyringControl(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QByteArray password = "test\n");

    bool lock();
    bool unlock();

private:
    QString defaultCollection();

    QDBusConnection m_bus;
    QByteArray m_password;
};

// A keyring of its own: a private bus with a GNOME Keyring on it, unlocked with the password "test", for
// tests that lock it while others use the session's keyring.
class PrivateKeyring {
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    bool isRunning() const { return m_bus.isConnected(); }
    QDBusConnection bus() const { return m_bus; }

private:
    QTemporaryDir m_home;
    QProcess m_busDaemon;
    QProcess m_keyring;
    QString m_connectionName;
    QDBusConnection m_bus{QString()};
};
