#pragma once

#include "shared/widget/widgetdisplaymodel.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

// The receipt paper's toothed outline and the pieces printed on it.

// Whole teeth across `width`, at least 4 so a narrow paper still has teeth.
int receiptTeeth(double width, double tooth);
// Tips touch the top and bottom of `rect`; valleys lie half a tooth inside.
QPainterPath receiptShape(const QRectF& rect, double tooth);
// A rule across the middle of `rect`, to be stroked.
QPainterPath dashLine(const QRectF& rect);

// Seeds in wrapping unsigned arithmetic, so no amount or count overflows: |minor| + 7 and max(count, 1) × 31.
quint64 saleReceiptSeed(qint64 minor);
quint64 recapReceiptSeed(qint64 salesCount);
constexpr quint64 milestoneReceiptSeed = 0xC0FFEE;

// The filled bars of a barcode `height` high across `width`, on the paper unit `s`.
QList<QRectF> receiptBarcode(quint64 seed, double width, double height, double s);

struct ReceiptHourBar {
    QRectF rect;
    double opacity = 0;
};
// One bar per hour, summing every segment in floating point; hours without revenue are faint 3s stubs.
QList<ReceiptHourBar> receiptHourBars(const QList<WidgetDisplayModel::Bar>& hourly, double width,
                                      double height, double s);
