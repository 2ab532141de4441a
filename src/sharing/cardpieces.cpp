/*
 * Paints shapes in list order, later ones on top, each fill before its stroke so that the
 * outline's inner half stays visible.
 */
#include "sharing/cardpieces.h"

#include <QPainter>

void paintPieces(QPainter& painter, const QList<CardPiece>& pieces) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CardPiece& piece : pieces) {
        if (piece.fill.style() != Qt::NoBrush)
            painter.fillPath(piece.path, piece.fill);
        if (piece.stroke.style() != Qt::NoPen)
            painter.strokePath(piece.path, piece.stroke);
    }
    painter.restore();
}
