/*
 * Starts a dunst process on the given private bus and drives it through dunstctl. The constructor
 * writes the configuration, starts the process and waits for its bus name; the first step that
 * fails leaves its reason in m_problem, which is what isRunning() tests. The bus is kept by
 * reference and has to outlive this object.
 */
#include "support/dunstserver.h"

#include "support/privatebus.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QSignalSpy>

DunstServer::DunstServer(PrivateBus& bus, const QByteArray& configuration)
    : m_bus(bus) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        m_problem = QStringLiteral("dunst needs an X display");
        return;
    }
    const QString config = m_dir.filePath(QStringLiteral("dunstrc"));
    QFile file(config);
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray(configuration).replace("%DIR%", m_dir.path().toUtf8())) < 0) {
        m_problem = QStringLiteral("no room for dunst's configuration");
        return;
    }
    // Closing flushes the text to the file before dunst reads it.
    file.close();
    QDBusConnection watching = bus.connect(QStringLiteral("dunst-watch"));
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    // Watching begins before dunst starts, so a name taken early is not missed.
    QDBusServiceWatcher watcher(service, watching, QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    m_dunst.setProcessEnvironment(bus.environment());
    // It warns of every icon it cannot find.
    m_dunst.setStandardErrorFile(QProcess::nullDevice());
    m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
    if (!m_dunst.waitForStarted()) {
        m_problem = QStringLiteral("dunst did not start: ") + m_dunst.errorString();
        return;
    }
    // The name may be there already, in which case no new signal would end the wait; otherwise
    // dunst has ten seconds to take it.
    if (!watching.interface()->isServiceRegistered(service) && !registered.wait(10'000))
        m_problem = QStringLiteral("dunst took no name on the bus");
}

DunstServer::~DunstServer() {
    m_dunst.terminate();
    m_dunst.waitForFinished(5000);
}

QByteArray DunstServer::control(const QStringList& arguments) {
    QProcess dunstctl;
    dunstctl.setProcessEnvironment(m_bus.environment());
    dunstctl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dunstctl.start(QStringLiteral("dunstctl"), arguments);
    dunstctl.waitForFinished(10'000);
    return dunstctl.readAllStandardOutput();
}
