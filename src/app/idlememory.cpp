#include "app/idlememory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPixmapCache>
#include <QQmlEngine>

#include <malloc.h>
#include <sys/mman.h>

namespace {

// The pages of libraries and of the program that only this process maps (the software renderer's compiler,
// the tree's 3D runtime, code only the window ran) go back to the kernel, which keeps their contents on disk;
// what the tray runs next is read in again. Only read-only mappings: the heap is left alone, as the next sale
// would otherwise wait on swap for it.
void pageOutFileMappings() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // start-end perms offset device inode path
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Read-only mappings of files: code and constants.
        if (fields.size() < 6 || !fields[5].startsWith('/') || fields[1].size() < 2 || fields[1][1] != '-')
            continue;
        const qsizetype dash = fields[0].indexOf('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = fields[0].left(dash).toULongLong(&startOk, 16);
        const quintptr end = fields[0].mid(dash + 1).toULongLong(&endOk, 16);
        if (startOk && endOk && end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT);
    }
}

} // namespace

void shareHeapArenas() {
    mallopt(M_ARENA_MAX, 2);
}

void releaseIdleMemory(QQmlEngine& engine) {
    engine.collectGarbage();
    // The collector hands the objects it owned to deleteLater; they go now, before the heap is trimmed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine.trimComponentCache();
    QPixmapCache::clear();
    // Freed memory otherwise stays with the allocator's per-thread arenas for the rest of the process.
    malloc_trim(0);
    pageOutFileMappings();
}
