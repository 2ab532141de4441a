#pragma once

#include <QDateTime>
#include <QString>

// A stored exchange rate. The table exists in the schema; the rate service keeps its table elsewhere.
struct FXRate {
    QString id;
    QString base;
    QString quote;
    double rate = 0;
    QString day;
    QDateTime fetchedAt;

    bool operator==(const FXRate&) const = default;
};
