#include "app/idlememory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QQmlEngine>

#include <malloc.h>

void releaseIdleMemory(QQmlEngine& engine) {
    engine.collectGarbage();
    // The collector hands the objects it owned to deleteLater; they go now, before the heap is trimmed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine.trimComponentCache();
    QPixmapCache::clear();
    // Freed memory otherwise stays with the allocator's per-thread arenas for the rest of the process.
    malloc_trim(0);
}
