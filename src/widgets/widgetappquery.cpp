/*
 * Lists apps out of the snapshot file. Each lookup goes through allEntities, which loads the file
 * anew, so an app gone from the file is gone from the next answer.
 */
#include "widgets/widgetappquery.h"

#include "widgets/loadsnapshot.h"

#include <QSet>

QList<WidgetAppEntity> WidgetAppQuery::allEntities() {
    QList<WidgetAppEntity> entities;
    if (const std::optional<WidgetSnapshot> snapshot = loadSnapshot()) {
        for (const WidgetSnapshot::AppEntry& app : snapshot->apps)
            entities.append({.id = app.id, .name = app.name});
    }
    return entities;
}

QList<WidgetAppEntity> WidgetAppQuery::entities(const QStringList& ids) {
    const QSet<QString> wanted(ids.begin(), ids.end());
    QSet<QString> taken;
    QList<WidgetAppEntity> found;
    // Walking the file instead of `ids` gives the file's order: ids b, a, b against a file of a,
    // b, c yield a, b.
    for (const WidgetAppEntity& entity : allEntities()) {
        if (wanted.contains(entity.id) && !taken.contains(entity.id)) {
            taken.insert(entity.id);
            found.append(entity);
        }
    }
    return found;
}

QList<WidgetAppEntity> WidgetAppQuery::suggestedEntities() {
    return allEntities();
}
