#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class PrivateBus;

// A real dunst on a test bus and the display the test runs on, with its own configuration (the text of a
// dunstrc; "%DIR%" stands for a folder of its own, where a dmenu script may live). dunstctl talks to it.
class DunstServer {
public:
    DunstServer(PrivateBus& bus, const QByteArray& configuration);
    ~DunstServer();
    DunstServer(const DunstServer&) = delete;
    DunstServer& operator=(const DunstServer&) = delete;

    // False when dunst could not start or took no name (no display, say); `problem()` says why.
    bool isRunning() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }
    QString folder() const { return m_dir.path(); }

    // Runs dunstctl with these arguments and gives its standard output.
    QByteArray control(const QStringList& arguments);

private:
    PrivateBus& m_bus;
    QTemporaryDir m_dir;
    QProcess m_dunst;
    QString m_problem;
};
