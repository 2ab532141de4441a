#pragma once

#include <QList>
#include <QtGlobal>

// The index and value ranges a sparkline draws in.
struct SparklineDomain {
    int lastIndex = 1; // the horizontal domain is 0 … lastIndex
    double lower = 0;
    double upper = 1;

    bool operator==(const SparklineDomain&) const = default;
};

// A whole period's width even when it has just begun; a floor just below the lowest value when there is
// no comparison line (so a small rise still shows), else zero.
SparklineDomain sparklineDomain(const QList<qint64>& values, const QList<qint64>& comparison, int slotCount);
