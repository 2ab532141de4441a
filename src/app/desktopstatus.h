#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

class AppModel;
class KeychainStore;
class QJSEngine;
class QQmlEngine;

// What the window says about the background connection: the relay's state and the desktop services this
// machine lacks, so that a desktop without a keyring or a notification service says why in place. Secrets
// are never kept anywhere but the keyring, so without one the relay keeps retrying.
class DesktopStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString relayText READ relayText NOTIFY changed)
    // "idle", "connecting", "connected", "paused", "retrying" or "failed".
    Q_PROPERTY(QString relayState READ relayState NOTIFY changed)
    // While retrying: why the last attempt failed; empty otherwise.
    Q_PROPERTY(QString relayFailure READ relayFailure NOTIFY changed)
    // While retrying: milliseconds until the countdown text changes.
    Q_PROPERTY(int countdownInterval READ countdownInterval NOTIFY changed)
    // One sentence per missing service; empty when nothing is missing.
    Q_PROPERTY(QStringList missing READ missing NOTIFY changed)
public:
    static const QString noKeyringText;
    static const QString noNotificationsText;

    // `sessionBus` is where the notification service is looked for.
    DesktopStatus(AppModel& model, KeychainStore& keychain, QDBusConnection sessionBus,
                  QObject* parent = nullptr);

    QString relayText() const;
    QString relayState() const;
    QString relayFailure() const;
    int countdownInterval() const;
    // The retry countdown moves on with the clock: a view that shows it calls this each countdownInterval.
    Q_INVOKABLE void refreshCountdown();
    QStringList missing() const;
    bool keyringMissing() const { return m_keyringMissing; }

    // The process's status, which main() creates before any QML is loaded.
    static void setProcessInstance(DesktopStatus* status);
    static DesktopStatus* create(QQmlEngine*, QJSEngine*);

signals:
    void changed();

private:
    void relayChanged();
    // The relay reaches the keyring first; when it has to retry, one harmless read tells whether a keyring
    // answers at all.
    QCoro::Task<> probeKeyring();
    void setKeyringMissing(bool missing);
    bool notificationServiceFound() const;

    AppModel& m_model;
    KeychainStore& m_keychain;
    QDBusConnection m_sessionBus;
    bool m_keyringMissing = false;
    bool m_probing = false;
    bool m_notificationsMissing = false;
};
