#pragma once

#include "design/chartdescriptor.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Describes a revenue chart with one line per app; with privacy on it names no amount.
struct RevenueChartDescriptor {
    struct Point {
        QDateTime date;
        double value = 0; // major units of `currency`
    };
    struct Line {
        QString name;
        QList<Point> points;
    };

    QString title;
    QString currency;
    QList<Line> lines;
    bool privacy = false;

    // `now` stands in for the time range when there are no points.
    ChartDescriptor makeChartDescriptor(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};

// Who earned the most, in one sentence.
QString revenueSummary(const QString& currency, const QList<RevenueChartDescriptor::Line>& lines,
                       bool privacy);
