#pragma once

#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QString>

// The system's log: one Qt logging category per part, forwarded to the default handler (journald or
// stderr), with a ring of recent entries that diagnostics read back. Every line is redacted before it is
// forwarded, whatever its category.
namespace Log {

Q_DECLARE_LOGGING_CATEGORY(app)
Q_DECLARE_LOGGING_CATEGORY(maintenance)
Q_DECLARE_LOGGING_CATEGORY(pipeline)
Q_DECLARE_LOGGING_CATEGORY(poll)
Q_DECLARE_LOGGING_CATEGORY(relay)
Q_DECLARE_LOGGING_CATEGORY(tree)
Q_DECLARE_LOGGING_CATEGORY(notifications)
Q_DECLARE_LOGGING_CATEGORY(widgets)

struct Entry {
    QDateTime time;
    QtMsgType level = QtDebugMsg;
    QString category;
    QString message;
};

// Installs the message handler once per process; later calls do nothing.
void install();

// This process's entries of the system's own categories, already redacted, oldest first (at most the
// ring's capacity).
QList<Entry> recentEntries();

inline constexpr int ringCapacity = 1000;

// Puts `forwarder` where redacted lines go after the ring (by default the handler that was in place before
// install: journald or stderr) and gives back the one it replaced; installs the handler first. Tests record
// what leaves the process here.
QtMessageHandler exchangeForwarder(QtMessageHandler forwarder);

} // namespace Log
