/*
 * Turns an arrow key into a step through a control's siblings, with move() collecting the group
 * afresh at each call and neighbour() doing the index arithmetic.
 */
#include "design/arrowkeys.h"

#include <QQuickItem>

std::optional<int> ArrowKeys::neighbour(int index, int count, int columns, int key) {
    if (index < 0 || index >= count || columns < 1)
        return std::nullopt;
    int target = index;
    switch (key) {
    case Qt::Key_Left:
        target = index - 1;
        break;
    case Qt::Key_Right:
        target = index + 1;
        break;
    case Qt::Key_Up:
        target = index - columns;
        break;
    case Qt::Key_Down:
        target = index + columns;
        break;
    default:
        return std::nullopt;
    }
    // With 5 items in 3 columns, Down from 1 gives 4, but from 2 it gives 5, past the end. Right
    // from 2 gives 3, the start of the next row.
    if (target < 0 || target >= count)
        return std::nullopt;
    return target;
}

bool ArrowKeys::move(QQuickItem* from, int key, int columns) {
    if (!from || !from->parentItem())
        return false;
    QList<QQuickItem*> group;
    for (QQuickItem* sibling : from->parentItem()->childItems()) {
        if (sibling->activeFocusOnTab() && sibling->isVisible() && sibling->isEnabled())
            group.append(sibling);
    }
    // A control outside its own group has index -1, which neighbour() rejects.
    const std::optional<int> target = neighbour(int(group.indexOf(from)), int(group.size()), columns, key);
    if (!target)
        return false;
    group[*target]->forceActiveFocus(Qt::TabFocusReason);
    return true;
}
