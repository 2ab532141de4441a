/*
 * Picks the folder a save dialog opens in and turns the dialog's answer into a local path.
 */
#include "platform/savelocation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace SaveLocation {

const QString notLocalText = QStringLiteral("The chosen location is not a file on this computer.");

QString proposedFolder(QStandardPaths::StandardLocation kind) {
    const QString folder = QStandardPaths::writableLocation(kind);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

QString localPath(const QUrl& location) {
    if (location.isLocalFile())
        return location.toLocalFile();
    // Without a scheme, "/home/me/a.png" is taken as it is, while a relative name or a web address
    // falls through to empty.
    if (location.scheme().isEmpty() && QDir::isAbsolutePath(location.path()))
        return location.path();
    return {};
}

} // namespace SaveLocation
