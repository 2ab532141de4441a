#pragma once

#include "model/fxrates.h"
#include "model/ingestedsale.h"
#include "model/saleeventdraft.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class Clock;
class CurrencyWindowCache;
class StoreContext;

// One delivery, poll or backfill of sales, with what was read for it before it started.
struct SaleBatch {
    QList<SaleEventDraft> drafts; // in delivery order
    std::optional<QUuid> sourceID;
    std::optional<QUuid> appID; // consulted only without a source
    QString baseCurrency;       // as the preference gives it
    RateTable rates;            // the current table laid over the built-in one
};

// Stores the batch in one transaction of `context`: each provider event once, the primary source's copy of
// a purchase over another source's, amounts signed and converted, the source marked connected and the
// app's automatic currency brought up to date. Any failure rolls all of it back. Gives the newly stored
// sales that are to be announced, in draft order. Throws PipelineError or StoreError. `windows` holds the
// app currency windows of `context` from one batch to the next.
QList<IngestedSale> storeSaleBatch(StoreContext& context, const SaleBatch& batch, const Clock& clock,
                                   CurrencyWindowCache& windows);
