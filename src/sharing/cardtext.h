#pragma once

#include <QBrush>
#include <QFont>
#include <QSizeF>
#include <QStringList>

class QPainter;

// Card fonts: the bundled sans family (it stands in for the rounded design too) and the monospaced one;
// `tracking` is added after every character, in points.
QFont cardFont(double size, QFont::Weight weight, double tracking = 0);
QFont cardMonoFont(double size, QFont::Weight weight, double tracking = 0);

// A text measured for a width: the largest size down to `minScale` at which it fits in `maxLines`, then
// elided when even that is too wide.
struct FittedText {
    QFont font;
    QStringList lines;
    double lineHeight = 0;
    double ascent = 0;
    QSizeF size;
};
FittedText fitText(const QString& text, const QFont& font, double width, int maxLines = 1,
                   double minScale = 1);

// The lines inside a box of `width` from `topLeft`, each aligned by `alignment` (left, centre or right).
void drawFittedText(QPainter& painter, const FittedText& text, const QPointF& topLeft, double width,
                    Qt::Alignment alignment, const QBrush& brush);
