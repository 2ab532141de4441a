/*
 * Runs this same test binary as a child limited to the ReliabilityChild tests, passing the relay
 * URL and keychain service through the environment. The child's standard output is split into
 * lines to find the endpoint id, and its standard error is appended to a log file. The end of the
 * child is reported by one of two signals, depending on whether kill() was called.
 */
#include "coreprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

CoreProcess::CoreProcess(QUrl relayBaseURL, QString keychainService, QString logPath)
    : m_relayBaseURL(std::move(relayBaseURL))
    , m_keychainService(std::move(keychainService))
    , m_logPath(std::move(logPath)) {
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &CoreProcess::readOutput);
    connect(&m_process, &QProcess::finished, this, [this](int exitCode) {
        // Reads and clears the flag in one step, so that a later child ending by itself is not
        // taken for a killed one.
        if (std::exchange(m_killing, false))
            emit killed();
        else
            emit endedByItself(exitCode);
    });
}

CoreProcess::~CoreProcess() {
    if (isRunning()) {
        // Without this, killing the child would run the handlers above on an object that is being
        // destroyed.
        m_process.disconnect(this);
        m_process.kill();
        m_process.waitForFinished();
    }
}

void CoreProcess::spawn() {
    // The XDG folders of the calling test come along with the rest of the environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(relayVariable), m_relayBaseURL.toString());
    environment.insert(QString::fromLatin1(keychainVariable), m_keychainService);
    m_process.setProcessEnvironment(environment);
    m_process.setStandardErrorFile(m_logPath, QIODevice::Append);
    m_output.clear();
    m_process.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ReliabilityChild.*")});
}

void CoreProcess::kill() {
    if (!isRunning())
        return;
    m_killing = true;
    m_process.kill();
}

QString CoreProcess::logTail() const {
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 tail = 4000;
    log.seek(std::max<qint64>(0, log.size() - tail));
    return QString::fromUtf8(log.readAll());
}

void CoreProcess::readOutput() {
    m_output += m_process.readAllStandardOutput();
    // Output arrives in pieces of any size; a line still without its newline stays in m_output
    // until a later read completes it.
    for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n')) {
        const QByteArray line = m_output.left(end).trimmed();
        m_output.remove(0, end + 1);
        if (line.startsWith(endpointLine)) {
            m_endpointID = QString::fromUtf8(line.mid(qstrlen(endpointLine)));
            emit endpointReported();
        }
    }
}
