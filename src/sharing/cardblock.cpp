/*
 * Composes measured blocks into larger ones: sizes are added up at once, while the returned
 * closure places the children only when it is painted with a top-left corner. The closures hold
 * copies of their child blocks, so a composed block outlives the lists it was built from. Nested
 * calls form a tree in which each parent passes its children their corners.
 */
#include "sharing/cardblock.h"

#include <QRectF>

#include <algorithm>

CardBlock column(const QList<CardBlock>& blocks, double spacing, CardAlignment alignment) {
    double width = 0, height = 0;
    for (const CardBlock& block : blocks)
        width = std::max(width, block.size.width());
    // Spacing goes between blocks only: heights 10, 20 and 30 with spacing 5 give 70, and an empty
    // list gives 0.
    for (qsizetype i = 0; i < blocks.size(); ++i)
        height += blocks[i].size.height() + (i > 0 ? spacing : 0);
    return {QSizeF(width, height), [blocks, spacing, alignment, width](QPainter& painter, const QPointF& at) {
                double y = at.y();
                for (const CardBlock& block : blocks) {
                    const double x =
                        at.x() + (alignment == CardAlignment::centre ? (width - block.size.width()) / 2 : 0);
                    block.paint(painter, QPointF(x, y));
                    y += block.size.height() + spacing;
                }
            }};
}

CardBlock row(const QList<CardBlock>& blocks, double spacing) {
    double width = 0, height = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        width += blocks[i].size.width() + (i > 0 ? spacing : 0);
        height = std::max(height, blocks[i].size.height());
    }
    return {QSizeF(width, height), [blocks, spacing, height](QPainter& painter, const QPointF& at) {
                double x = at.x();
                for (const CardBlock& block : blocks) {
                    block.paint(painter, QPointF(x, at.y() + (height - block.size.height()) / 2));
                    x += block.size.width() + spacing;
                }
            }};
}

CardBlock padded(const CardBlock& block, double left, double top, double right, double bottom) {
    return {QSizeF(block.size.width() + left + right, block.size.height() + top + bottom),
            [block, left, top](QPainter& painter, const QPointF& at) {
                block.paint(painter, at + QPointF(left, top));
            }};
}

void paintPlaced(QPainter& painter, const CardBlock& block, const QRectF& rect, CardAlignment alignment) {
    const double x =
        rect.left() + (alignment == CardAlignment::centre ? (rect.width() - block.size.width()) / 2 : 0);
    // A block taller than the rectangle gets a negative offset and sticks out equally above and
    // below; nothing here clips or scales it.
    block.paint(painter, QPointF(x, rect.top() + (rect.height() - block.size.height()) / 2));
}
