#pragma once

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

// The one running copy of the application in a desktop session. The first launch owns the bus name
// "com.pennyloft.app" and answers org.freedesktop.Application's Activate; a later launch asks it to come
// forward and ends. Without a session bus a lock file in the runtime folder keeps the second copy out.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static const QString serviceName;
    static const QString objectPath;

    // `lockFolder` holds the lock file when there is no session bus.
    SingleInstance(QDBusConnection sessionBus, QString lockFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running copy; false when another is, after asking it to come forward
    // with `platformData` (see launchPlatformData).
    bool claim(const QVariantMap& platformData = {});

    // The launcher's activation token and startup id from the environment; read before the application
    // object is made, which takes them out of it.
    static QVariantMap launchPlatformData();

    // The runtime folder of the session ($XDG_RUNTIME_DIR).
    static QString defaultLockFolder();

public slots:
    // org.freedesktop.Application; the platform data may carry the launcher's activation token.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    // `activationToken` lets the window that comes forward take the focus; empty when none was given.
    void activationRequested(const QByteArray& activationToken);

private:
    bool claimBusName(const QVariantMap& platformData);
    void askRunningCopyForward(const QVariantMap& platformData);
    bool claimLockFile();

    QDBusConnection m_bus;
    QString m_lockFolder;
    std::unique_ptr<QLockFile> m_lock;
    bool m_registered = false;
};
