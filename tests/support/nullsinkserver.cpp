/*
 * Runs a PulseAudio daemon on a socket in a temporary directory and queries it with pactl as a
 * child process. The constructor only launches the daemon, so startProblem() comes first: it waits
 * until the server answers.
 */
#include "support/nullsinkserver.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

NullSinkServer::NullSinkServer() {
    m_socket = m_dir.filePath(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home and runtime directory both point into the temporary directory, which keeps this
    // server's files apart from those of the user's own.
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    m_server.setProcessEnvironment(environment);
    m_server.start(QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                    "-L", "module-null-sink sink_name=pennyloft_test", "-L",
                    "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket});
}

NullSinkServer::~NullSinkServer() {
    m_server.terminate();
    m_server.waitForFinished(5000);
}

QString NullSinkServer::startProblem() {
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        return QStringLiteral("pulseaudio is not installed");
    // The socket appears some time after the launch, so pactl is run again and again until it
    // succeeds or 10 seconds pass.
    const bool answered = QTest::qWaitFor([this] { return pactl({"info"}).has_value(); }, 10000);
    return answered ? QString() : QStringLiteral("pulseaudio did not start: ") + m_server.readAll();
}

std::optional<QString> NullSinkServer::pactl(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), server());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("pactl"), arguments);
    // Waiting also fails when pactl could not be started, so that case gives none as well.
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool NullSinkServer::hasStream() {
    // The short listing has one line per stream, so empty output means silence. A failed pactl
    // counts as no stream too.
    return !pactl({"list", "short", "sink-inputs"}).value_or(QString()).isEmpty();
}
