/*
 * Creates folders and narrows permissions to the owner, acting only on the path given, so files
 * inside a folder need their own tighten() call.
 */
#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

bool makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, folderMode);
    return true;
}

void tighten(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        QFile::setPermissions(path, folderMode);
    else if (info.exists())
        QFile::setPermissions(path, fileMode);
}

} // namespace PrivateFiles
