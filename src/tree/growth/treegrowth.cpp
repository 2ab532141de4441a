/*
 * Sums the limbs' positive revenues and finds the stage for a total.
 */
#include "tree/growth/treegrowth.h"

namespace TreeGrowth {

double Input::total() const {
    double sum = 0;
    for (const Limb& limb : limbs) {
        if (limb.revenue > 0)
            sum += limb.revenue;
    }
    return sum;
}

Stage stage(double total) {
    // Searches from the highest floor down, so the first match wins: 10 gives Sprout with 100
    // next. The last row has no next.
    for (std::size_t row = stageTable.size() - 1; row > 0; --row) {
        if (total >= stageTable[row].floor) {
            const std::optional<double> next =
                row + 1 < stageTable.size() ? std::optional(stageTable[row + 1].floor) : std::nullopt;
            return {QString::fromUtf8(stageTable[row].name), stageTable[row].floor, next};
        }
    }
    return {QString::fromUtf8(stageTable[0].name), stageTable[0].floor, stageTable[1].floor};
}

} // namespace TreeGrowth
