/*
 * QSaveFile does the work: a short write throws before commit, so the target keeps its old
 * content.
 */
#include "sharing/pngdocument.h"

#include <QSaveFile>

void PNGDocument::write(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PNGWriteError(file.errorString());
    if (file.write(data) != data.size() || !file.commit())
        throw PNGWriteError(file.errorString());
}
