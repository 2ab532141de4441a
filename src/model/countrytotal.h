#pragma once

#include <QString>

// One country's revenue: the net total and the number of paid sales.
struct CountryTotal {
    QString country;
    qint64 total = 0;
    int count = 0;

    bool operator==(const CountryTotal&) const = default;
};
