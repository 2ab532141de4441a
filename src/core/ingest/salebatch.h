#pragma once

#include "core/ingest/pipelineerror.h"
#include "model/fxrates.h"
#include "model/ingestedsale.h"
#include "model/saleeventdraft.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

class Clock;
class CurrencyWindowCache;
class StoreContext;

// One delivery, poll or backfill of sales: one source's drafts, or without a source one app's.
struct DraftBatch {
    QList<SaleEventDraft> drafts; // in delivery order
    std::optional<QUuid> sourceID;
    std::optional<QUuid> appID; // consulted only without a source
};

// What was read for the batches before they started.
struct SaleBatchSettings {
    QString baseCurrency; // as the preference gives it
    RateTable rates;      // the current table laid over the built-in one
};

// What one batch stored: its new sales, to be announced, and whether it also replaced a copy of a purchase
// stored before.
struct StoredBatch {
    QList<IngestedSale> announced;
    bool replacedCopies = false;
};

// What a batch stored, or why it was left out.
using SaleBatchOutcome = std::variant<StoredBatch, PipelineError>;

// Stores the batches in one transaction of `context`, one after the other as if each had its own: each
// provider event once, the primary source's copy of a purchase over another source's, amounts signed and
// converted, the source marked connected and the app's automatic currency brought up to date. A batch whose
// source or app is gone is left out with its PipelineError; a StoreError rolls all of them back. Gives for
// each batch the newly stored sales to announce, in draft order. `windows` holds the app currency windows of
// `context` from one call to the next.
QList<SaleBatchOutcome> storeSaleBatches(StoreContext& context, const QList<DraftBatch>& batches,
                                         const SaleBatchSettings& settings, const Clock& clock,
                                         CurrencyWindowCache& windows);
