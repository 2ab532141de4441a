#include "sharing/shareimagefolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString makeFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString path = cache + QStringLiteral("/share-images");
    QDir(path).removeRecursively();
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkdir(path, ownerOnly))
        return {};
    return path;
}

} // namespace

QString shareImageFolder() {
    static const QString folder = makeFolder();
    return folder;
}
