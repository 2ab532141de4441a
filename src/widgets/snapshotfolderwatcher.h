#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the data folder's content changes. The folder is watched rather than the file, since the
// application replaces the file by a rename, which ends a watch on the file itself; while the folder does
// not exist yet, its nearest existing parent is watched until it appears. Bursts come out as one change.
class SnapshotFolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit SnapshotFolderWatcher(QString folder, QObject* parent = nullptr);

    // What is watched now: the folder, or the parent it waits in.
    QString watchedPath() const;

signals:
    void changed();

private:
    void watchNearest();
    void somethingChanged();

    QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_coalesce;
};
