/*
 * Builds repeatable inputs for the tree tests: the limbs of one input share colour, revenue and
 * sales and differ only in their numbered id.
 */
#pragma once

#include "tree/growth/treegrowth.h"

#include <QString>

// Apps with the ids 00000000-0000-0000-0000-00000000000N, N from 1, in hexadecimal.
inline QUuid fixtureID(int n) {
    // Padded to twelve digits, so 256 ends in 000000000100.
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 16, QLatin1Char('0')));
}

inline TreeGrowth::Input appsInput(int count, double revenue, int sales) {
    TreeGrowth::Input input;
    for (int n = 1; n <= count; ++n)
        input.limbs.push_back({fixtureID(n), QStringLiteral("#30D158"), revenue, sales});
    return input;
}
