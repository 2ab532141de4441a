#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a file the user chose or dropped: a regular file of at most `maxBytes`. Anything else (a
// FIFO, a device, a directory, a larger file, an unreadable one) gives none without blocking: the file is
// opened without waiting for a writer, checked on the open descriptor, and never read past the limit.
// Blocking I/O: call it off the main thread.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);
