#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

// One measured piece of a card's layout: its size, and how to paint it from a top-left corner.
struct CardBlock {
    QSizeF size;
    std::function<void(QPainter&, const QPointF&)> paint;
};

enum class CardAlignment { leading, centre };

// Blocks one above the other, `spacing` apart, each aligned in the column's width.
CardBlock column(const QList<CardBlock>& blocks, double spacing, CardAlignment alignment);
// Blocks side by side, `spacing` apart, vertically centred.
CardBlock row(const QList<CardBlock>& blocks, double spacing);
// The block with empty space around it.
CardBlock padded(const CardBlock& block, double left, double top, double right, double bottom);

// Paints `block` inside `rect`: vertically centred, horizontally at the leading edge or centred.
void paintPlaced(QPainter& painter, const CardBlock& block, const QRectF& rect, CardAlignment alignment);
