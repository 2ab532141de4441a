#pragma once

#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

// `item` and every item under it, depth first.
void collectItems(QQuickItem* item, QList<QQuickItem*>& items);

// The visible item of that name anywhere in the window, popups included.
QQuickItem* findItem(QQuickWindow* window, const QString& name);
