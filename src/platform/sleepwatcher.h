#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the machine is about to sleep and when it has woken, from logind's PrepareForSleep signal.
// Only the login manager's own signal counts; without a bus the machine never sleeps as far as we know.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    static inline const QString loginService = QStringLiteral("org.freedesktop.login1");
    static inline const QString loginPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString loginInterface = QStringLiteral("org.freedesktop.login1.Manager");

    // The system bus in the application; tests hand in their private session bus.
    explicit SleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

signals:
    void aboutToSleep();
    void didWake();

private slots:
    void prepareForSleep(bool sleeping);
};
