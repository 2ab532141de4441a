#include "widgets/snapshotfolderwatcher.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Long enough to take a write and its rename as one change, short enough to feel at once.
constexpr int coalesceMilliseconds = 50;

} // namespace

SnapshotFolderWatcher::SnapshotFolderWatcher(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(QDir::cleanPath(std::move(folder))) {
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(coalesceMilliseconds);
    connect(&m_coalesce, &QTimer::timeout, this, &SnapshotFolderWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &SnapshotFolderWatcher::somethingChanged);
    watchNearest();
}

QString SnapshotFolderWatcher::watchedPath() const {
    const QStringList watched = m_watcher.directories();
    return watched.isEmpty() ? QString() : watched.first();
}

void SnapshotFolderWatcher::watchNearest() {
    QString path = m_folder;
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    if (path == watchedPath())
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_watcher.addPath(path);
}

void SnapshotFolderWatcher::somethingChanged() {
    const QString before = watchedPath();
    watchNearest();
    // A parent that changed matters only when it brought the folder, or the folder went away.
    if (before == m_folder || watchedPath() == m_folder)
        m_coalesce.start();
}
