#pragma once

#include <QtGlobal>

#include <limits>

// The size of a payload amount; the most negative count has none and stays as it is, for the pipeline to
// refuse.
inline qint64 magnitude(qint64 amount) {
    return amount == std::numeric_limits<qint64>::min() ? amount : (amount < 0 ? -amount : amount);
}
