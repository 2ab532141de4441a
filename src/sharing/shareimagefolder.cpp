/*
 * Makes the folder for opened card images once per run.
 */
#include "sharing/shareimagefolder.h"

#include "platform/privatefiles.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString makeFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString path = cache + QStringLiteral("/share-images");
    // Removed first, because mkdir fails on a folder that already exists.
    QDir(path).removeRecursively();
    if (!QDir().mkdir(path, PrivateFiles::folderMode))
        return {};
    return path;
}

} // namespace

QString shareImageFolder() {
    // Initialised once, so a failure also lasts for the run.
    static const QString folder = makeFolder();
    return folder;
}
