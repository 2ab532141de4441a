/*
 * Finds the snapshot's path, then reads it; no path means no snapshot.
 */
#include "widgets/loadsnapshot.h"

std::optional<WidgetSnapshot> loadSnapshot() {
    const std::optional<QString> path = WidgetSnapshot::fileURL();
    if (!path)
        return std::nullopt;
    return WidgetSnapshot::read(*path);
}
