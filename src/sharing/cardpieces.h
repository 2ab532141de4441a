#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>

class QPainter;

// One shape of a generated drawing: a path filled, stroked, or both.
struct CardPiece {
    QPainterPath path;
    QBrush fill = Qt::NoBrush;
    QPen stroke = Qt::NoPen;
};

void paintPieces(QPainter& painter, const QList<CardPiece>& pieces);
