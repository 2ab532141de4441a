#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QUrl>

// The application core in a process of its own: this test program run again with only the child test
// ReliabilityChild selected, which builds the live core on the store of the current XDG folders and the
// given keyring service, and runs it until it is killed. Its first run on an empty store sets up one Stripe
// source and reports the source's relay endpoint.
class CoreProcess : public QObject {
    Q_OBJECT
public:
    static constexpr const char* relayVariable = "PENNYLOFT_RELIABILITY_RELAY";
    static constexpr const char* keychainVariable = "PENNYLOFT_RELIABILITY_KEYCHAIN";
    static constexpr const char* endpointLine = "reliability-endpoint ";

    CoreProcess(QUrl relayBaseURL, QString keychainService, QString logPath);
    ~CoreProcess() override;

    void spawn();
    // SIGKILL; `killed` follows once the process is gone.
    void kill();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Empty until the first run has reported it.
    const QString& endpointID() const { return m_endpointID; }
    // The end of the children's standard error, for a failure message.
    QString logTail() const;

signals:
    void endpointReported();
    void killed();
    // The process ended without being killed.
    void endedByItself(int exitCode);

private:
    void readOutput();

    QUrl m_relayBaseURL;
    QString m_keychainService;
    QString m_logPath;
    QProcess m_process;
    QByteArray m_output;
    QString m_endpointID;
    bool m_killing = false;
};
