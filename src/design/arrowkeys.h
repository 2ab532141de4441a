#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

// Arrow keys within a group of controls laid out in rows (provider cards, chips, swatches, segments): Left
// and Right step through the group in reading order, Up and Down go a row up or down. The group is the
// focusable, visible and enabled siblings of the control, in their order.
class ArrowKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The place that `key` moves to from `index` in a group of `count` laid out `columns` to a row; none at
    // the group's edge or for another key.
    static std::optional<int> neighbour(int index, int count, int columns, int key);

    // Moves the keyboard focus from `from` to its neighbour; false when the key does not move it, so that
    // the key goes on to the items around.
    Q_INVOKABLE static bool move(QQuickItem* from, int key, int columns);
};
