/*
 * Filters log entries by time, keeps the last ones up to a limit and formats them as text. The
 * overload that takes a subsystem works out the start of the window and hands the process's recent
 * entries to the other overload, which calls logLine for the kept ones.
 */
#include "core/recentloglines.h"

#include "platform/buildinfo.h"
#include "platform/secretvalues.h"

#include <QLocale>

#include <algorithm>

namespace {

QString levelWord(QtMsgType level) {
    switch (level) {
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
        return QStringLiteral("ERROR");
    case QtInfoMsg:
    case QtDebugMsg:
        return QStringLiteral("info");
    }
    return QStringLiteral("info");
}

} // namespace

QString logLine(const Log::Entry& entry) {
    // The ring keeps messages already redacted; only a secret the process learned since is hidden again.
    return QLocale().toString(entry.time.toLocalTime().time(), QStringLiteral("HH:mm:ss")) +
           QStringLiteral(" [") + entry.category + QStringLiteral("] ") + levelWord(entry.level) +
           QStringLiteral(": ") + SecretValues::hidden(entry.message);
}

QStringList recentLogLines(const QList<Log::Entry>& entries, const QDateTime& since, int limit) {
    // Only the lines that are kept are formatted.
    QList<qsizetype> inWindow;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].time >= since)
            inWindow.append(i);
    }
    // A negative limit counts as zero. With 5 entries in the window and a limit of 3, the loop
    // below starts at index 2 and leaves out the two oldest.
    const qsizetype kept = std::min<qsizetype>(inWindow.size(), std::max(limit, 0));
    QStringList lines;
    lines.reserve(kept);
    for (qsizetype i = inWindow.size() - kept; i < inWindow.size(); ++i)
        lines.append(logLine(entries[inWindow[i]]));
    return lines;
}

QStringList recentLogLines(const QString& subsystem, int limit, int hours) {
    if (subsystem != BuildInfo::bundleIdentifier)
        return {};
    // Widened to 64 bits before the multiplication, which could overflow an int.
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-qint64(hours) * 3600);
    return recentLogLines(Log::recentEntries(), since, limit);
}
