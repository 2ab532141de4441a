#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of an icon file the user chose or dropped: a regular file of at most `iconFileMaxBytes`.
// Anything else (a FIFO, a device, a directory, a larger file, an unreadable one) gives none without
// blocking: the file is opened without waiting for a writer and checked on the open descriptor. Blocking
// I/O: call it off the main thread.
inline constexpr qint64 iconFileMaxBytes = 10 * 1024 * 1024;

std::optional<QByteArray> readIconFile(const QString& path);
