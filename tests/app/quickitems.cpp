/*
 * Flattens the item tree under the window's content item, parents before children, then picks the
 * first visible match, so hidden items of the same name are passed over and no match gives
 * nullptr.
 */
#include "quickitems.h"

#include <QQuickItem>
#include <QQuickWindow>

void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

QQuickItem* findItem(QQuickWindow* window, const QString& name) {
    QList<QQuickItem*> items;
    collectItems(window->contentItem(), items);
    for (QQuickItem* item : items) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}
