#pragma once

#include <QStandardPaths>
#include <QString>

class QUrl;

// Where a save dialog starts and what its answer names.
namespace SaveLocation {

// The user's folder of that kind (Pictures, Documents) when it exists, else the home folder: a dialog
// that opened in a folder that is not there would save into nothing.
QString proposedFolder(QStandardPaths::StandardLocation kind);

// What a save says when the dialog's answer is no file on this computer.
extern const QString notLocalText;

// The local file a save dialog chose; empty when it is no file on this computer. Qt's own save dialog
// answers a typed name as a bare absolute path rather than a file URL.
QString localPath(const QUrl& location);

} // namespace SaveLocation
