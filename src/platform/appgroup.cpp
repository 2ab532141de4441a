/*
 * Joins a fixed folder name to the user's generic data location, without creating the folder.
 */
#include "platform/appgroup.h"

#include <QDir>
#include <QStandardPaths>

namespace AppGroup {

QString containerPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("pennyloft"));
}

} // namespace AppGroup
