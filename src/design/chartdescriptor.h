#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// What a chart tells assistive technology: its axes, series and a summary. The desktop reads it as one
// description text.
struct ChartDescriptor {
    struct NumericAxis {
        QString title;
        double lowerBound = 0;
        double upperBound = 1;
        std::function<QString(double)> describe;
    };
    struct CategoryAxis {
        QString title;
        QStringList categories;
    };
    using Axis = std::variant<NumericAxis, CategoryAxis>;

    struct DataPoint {
        std::variant<double, QString> x;
        double y = 0;
    };
    struct Series {
        QString name;
        bool continuous = false;
        QList<DataPoint> points;
    };

    QString title;
    std::optional<QString> summary;
    Axis xAxis;
    Axis yAxis;
    QList<Series> series;

    // Title, summary, the axes' ranges and each series' points, in sentences.
    QString accessibleText() const;
};
