#pragma once

#include <QList>

struct IslandItem;

// Backlogs of this many waiting items or more are shown as one card.
inline constexpr qsizetype islandMergeThreshold = 4;

// Removes and returns what the island shows next: the oldest item while fewer than four wait, else one new
// item of every waiting sale in order, carrying the first milestone that is not the first sale of the day.
// The queue holds at least one item.
IslandItem takeNextIslandItem(QList<IslandItem>& queue);
