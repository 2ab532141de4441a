#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// The items of a scene, for view tests that look for them by object name.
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
inline QList<QQuickItem*> visibleItems(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* candidate : allItems(root)) {
        if (candidate->objectName() == name && candidate->isVisible())
            found.append(candidate);
    }
    return found;
}
