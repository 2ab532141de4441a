#pragma once

#include <QString>

#include <optional>

struct IslandItem;

// The words of an alert, for the island card and the notification. The item holds at least one sale.

// The signed total ("+$9.00", "−€4.99"); a single trial start reads "Trial", a single cancellation
// "Canceled". A merged item always shows its total.
QString islandItemHeadline(const IslandItem& item);

// "paid " and the amount as charged, for one sale charged in another currency than the total shows;
// none for a merged item or a zero charge.
std::optional<QString> islandItemPaidLine(const IslandItem& item);

// "Atlas · Refund" for one sale; "5 sales · A, B, C" (the first three apps) for several.
QString islandItemSubtitle(const IslandItem& item);
