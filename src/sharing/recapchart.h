#pragma once

#include "shared/widget/widgetdisplaymodel.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;
struct ShareCardContext;

// The measured pieces of the recap card's hourly chart: dotted grid, baseline, stacked bars, the smooth
// cumulative line with its end point, and the time labels.
struct RecapChartGeometry {
    struct Segment {
        QRectF rect;
        QString colorHex;
    };
    struct Bar {
        QRectF rect;
        QList<Segment> segments; // largest at the bottom
    };
    struct Label {
        int slot = 0;
        QPointF leadingCentre; // the label's leading edge at its vertical centre
    };

    QRectF plot;
    double slotWidth = 0;
    int last = 0; // the last slot the line reaches
    QList<QLineF> grid;
    QLineF baseline;
    QList<Bar> bars;
    QList<QPointF> points;
    QPainterPath curve;
    QList<Label> labels;
};

// A missing bar counts as no revenue, so an empty day draws a flat line to the end of slot 0.
RecapChartGeometry recapChartGeometry(const QList<WidgetDisplayModel::Bar>& bars, int endIndex, double u,
                                      const QSizeF& size);

// Cubic segments through ascending points whose tangents are cut to zero at turns and flat stretches.
QPainterPath recapCurve(const QList<QPointF>& points);

struct RecapChart {
    QList<WidgetDisplayModel::Bar> bars;
    QColor accent;
    QColor ink;
    int endIndex = 0;
    double u = 1;

    // Draws the chart into `frame`; the labels' times come from the bars, else the context's moment.
    void paint(QPainter& painter, const QRectF& frame, const ShareCardContext& context) const;
};
