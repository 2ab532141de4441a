#pragma once

#include <QByteArray>
#include <QString>

// The bytes of one PNG image as the save dialog writes them.
struct PNGDocument {
    QByteArray data;

    // Writes `data` unchanged to `path` through a temporary file that replaces it only once complete; false
    // when any step fails, leaving no partial file.
    bool write(const QString& path) const;
};
