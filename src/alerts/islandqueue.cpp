/*
 * Picks the island's next card from the waiting queue, popping one item or folding the whole
 * backlog into one.
 */
#include "alerts/islandqueue.h"

#include "core/fanout/islanditem.h"

IslandItem takeNextIslandItem(QList<IslandItem>& queue) {
    if (queue.size() < islandMergeThreshold)
        return queue.takeFirst();
    IslandItem merged{QUuid::createUuid(), {}, std::nullopt};
    for (const IslandItem& item : std::as_const(queue)) {
        merged.sales.append(item.sales);
        const bool firstOfDay =
            item.milestone && std::holds_alternative<Milestone::FirstSaleOfDay>(item.milestone->value);
        // With a first-of-day sale, then A, then B waiting, A is kept.
        if (!merged.milestone && item.milestone && !firstOfDay)
            merged.milestone = item.milestone;
    }
    queue.clear();
    return merged;
}
