#pragma once

#include "wizard/regularfile.h"

// An icon file the user chose or dropped, read as readRegularFile does.
inline constexpr qint64 iconFileMaxBytes = 10 * 1024 * 1024;

inline std::optional<QByteArray> readIconFile(const QString& path) {
    return readRegularFile(path, iconFileMaxBytes);
}
