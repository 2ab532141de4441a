#pragma once

#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QString>

// Walking a view's items in tests. Repeater and view delegates are visual children only, so these follow the
// item tree rather than the object tree.

inline void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

inline QList<QQuickItem*> allItems(QQuickItem* root) {
    QList<QQuickItem*> items;
    collectItems(root, items);
    return items;
}

// The visible items of that name, in tree order.
inline QList<QQuickItem*> visibleNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* candidate : allItems(root)) {
        if (candidate->objectName() == name && candidate->isVisible())
            found.append(candidate);
    }
    return found;
}

// The item's centre in its window.
inline QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}
