#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A private PulseAudio server with only a null sink: sounds play into it and nowhere else. Qt reads the
// sound server once per process, so a suite that plays into it runs in a ctest entry of its own.
class NullSinkServer {
public:
    NullSinkServer();
    ~NullSinkServer();

    // For PULSE_SERVER.
    QString server() const { return "unix:" + m_socket; }

    // Empty when the server answers, else why it does not.
    QString startProblem();

    // pactl's output against this server; none when it failed.
    std::optional<QString> pactl(const QStringList& arguments);
    // Whether a stream plays into the sink now.
    bool hasStream();

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
};
