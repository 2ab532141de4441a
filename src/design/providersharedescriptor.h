#pragma once

#include "design/chartdescriptor.h"

#include <QList>
#include <QString>

// Describes the provider ring chart: each provider's share of the revenue.
struct ProviderShareDescriptor {
    struct Row {
        QString name;
        qint64 total = 0;
    };
    QList<Row> rows;

    ChartDescriptor makeChartDescriptor() const;
};
