#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

struct CubicSegment {
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// A smooth curve through points in ascending x whose tangents are limited so that no segment overshoots
// its two end values: a chart never shows revenue above a peak or below zero that the data does not have.
QList<CubicSegment> monotoneSegments(const QList<QPointF>& points);

// The curve as a path; a single point gives a path that only moves there.
QPainterPath monotonePath(const QList<QPointF>& points);
