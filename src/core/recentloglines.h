#pragma once

#include "platform/log.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The newest `limit` of this process's log lines of `subsystem` from the last `hours` hours, oldest first.
// Only the application's own subsystem (the bundle identifier) has any. Throws nothing.
QStringList recentLogLines(const QString& subsystem, int limit, int hours);

// The same over the given entries, oldest first, keeping those at or after `since`.
QStringList recentLogLines(const QList<Log::Entry>& entries, const QDateTime& since, int limit);

// "<time of day> [<category>] <level>: <message>", the time in the current locale and time zone on a
// 24-hour clock. Warnings are how this code logs errors, so they read "ERROR" with critical and fatal ones.
QString logLine(const Log::Entry& entry);
