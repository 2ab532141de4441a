/*
 * Turns drafts into stored sales within one write. storeSaleBatches opens the transaction,
 * outcomeOf makes a missing owner that batch's result, and storeBatch skips known events, replaces
 * copies, updates the source and the app's currency, and then builds the announcements.
 * TransactionWindows carries each app's currency window from batch to batch. The windows reach the
 * cache only after the write has returned, so a rollback cannot leave undone sales counted there.
 */
#include "core/ingest/salebatch.h"

#include "core/ingest/appcurrency.h"
#include "core/ingest/currencywindowcache.h"
#include "core/ingest/pipelineerror.h"
#include "model/clock.h"
#include "model/saleidentity.h"
#include "model/storecontext.h"
#include "platform/log.h"

#include <algorithm>
#include <map>

namespace {

struct Owner {
    // Empty when the batch names only an app.
    std::optional<Source> source;
    TrackedApp app;
};

Owner findOwner(const StoreContext& context, const DraftBatch& batch) {
    Owner owner;
    std::optional<QUuid> appID = batch.appID;
    if (batch.sourceID) {
        owner.source = context.source(*batch.sourceID);
        if (!owner.source)
            throw PipelineError::unknownSource();
        // The source's own app overrides the batch's appID; a source without an app ends as
        // unknownApp below.
        appID = owner.source->appID;
    }
    if (!appID)
        throw PipelineError::unknownApp();
    const auto app = context.app(*appID);
    if (!app)
        throw PipelineError::unknownApp();
    owner.app = *app;
    return owner;
}

// makeSale leaves both amounts of these kinds unset, whatever the draft says.
bool carriesNoAmount(SaleKind kind) {
    return kind == SaleKind::trialStarted || kind == SaleKind::cancellation;
}

// Minor units of `from` in `to`; the amount itself for one currency, 0 when no rate connects them.
qint64 converted(qint64 minor, const QString& from, const QString& to, const RateTable& rates) {
    // Codes are compared in upper case, so "usd" to "USD" returns the amount without needing a
    // rate.
    const QString source = from.toUpper();
    const QString target = to.toUpper();
    if (source == target)
        return minor;
    const auto rate = crossRate(source, target, rates);
    if (!rate)
        return 0;
    const auto money = convertedMoney({minor, source}, *rate, target);
    return money ? money->minor : 0;
}

// A copy of a purchase already stored gives way only to the app's primary source, and only when it came
// from elsewhere.
bool replacesStoredCopy(const StoreContext& context, const std::optional<Source>& batchSource,
                        const SaleEvent& copy) {
    if (!batchSource || !batchSource->isPrimary)
        return false;
    if (!copy.sourceID)
        return true;
    const auto copySource = context.source(*copy.sourceID);
    // A copy whose source has since been deleted counts as coming from elsewhere and gives way;
    // one from a primary source stays.
    return !copySource || !copySource->isPrimary;
}

SaleEvent makeSale(const SaleEventDraft& draft, qint64 signedAmount, const Owner& owner,
                   const SaleBatchSettings& settings, const QDateTime& receivedAt) {
    SaleEvent sale;
    // Derived from the same pair that storeBatch looks up before inserting, so a repeated delivery
    // finds the record it made the first time.
    sale.id = saleEventID(draft.provider, draft.providerEventID);
    sale.appID = owner.app.id;
    if (owner.source)
        sale.sourceID = owner.source->id;
    sale.providerRaw = storedText(draft.provider);
    sale.kindRaw = storedText(draft.kind);
    sale.currency = draft.currency.toUpper();
    if (!carriesNoAmount(draft.kind)) {
        sale.amountMinor = signedAmount;
        sale.amountBaseMinor = converted(signedAmount, sale.currency, settings.baseCurrency, settings.rates);
    }
    sale.baseCurrency = settings.baseCurrency;
    if (draft.country)
        sale.country = draft.country->toUpper();
    sale.productName = draft.productName;
    sale.environmentRaw = storedText(draft.environment);
    sale.occurredAt = draft.occurredAt;
    sale.receivedAt = receivedAt;
    sale.dedupeKey = draft.dedupeKey;
    sale.customerHint = draft.customerHint;
    return sale;
}

// Without a rate this keeps the amount in its own currency, where converted() gives 0. The codes
// are compared exactly, so both must already be in upper case; makeSale and storeBatch see to
// that.
Money inAppCurrency(const Money& amount, const QString& appCurrency, const RateTable& rates) {
    if (amount.currency == appCurrency)
        return amount;
    const auto rate = crossRate(amount.currency, appCurrency, rates);
    if (!rate)
        return amount;
    return convertedMoney(amount, *rate, appCurrency).value_or(amount);
}

IngestedSale announcement(const SaleEventDraft& draft, const SaleEvent& sale, const TrackedApp& app,
                          const QString& appCurrency, const SaleBatchSettings& settings) {
    IngestedSale ingested;
    ingested.id = sale.id;
    ingested.appID = app.id;
    ingested.appName = app.name;
    ingested.appColorHex = app.colorHex;
    ingested.appIconData = app.iconData;
    ingested.provider = draft.provider;
    ingested.kind = draft.kind;
    // Amounts come from the stored sale, not the draft, so they are already signed, and left out
    // for kinds that carry none.
    ingested.amount = {sale.amountMinor, sale.currency};
    ingested.appAmount = inAppCurrency(ingested.amount, appCurrency, settings.rates);
    ingested.baseAmount = {sale.amountBaseMinor, settings.baseCurrency.toUpper()};
    ingested.country = draft.country;
    ingested.productName = draft.productName;
    ingested.environment = draft.environment;
    ingested.occurredAt = draft.occurredAt;
    ingested.notificationsEnabled = app.notificationsEnabled;
    ingested.soundEnabled = app.soundEnabled;
    return ingested;
}

// The currency windows of one transaction: each app's is taken from the cache before the transaction first
// changes that app's sales, and all are given back once it has committed.
class TransactionWindows {
public:
    TransactionWindows(const StoreContext& context, CurrencyWindowCache& cache)
        : m_context(context)
        , m_cache(cache) {}

    // Asks the cache once per app and remembers an empty answer too. The result is a reference so
    // that storeBatch can fill an empty slot with a freshly counted window, which keepAll then
    // hands over; std::map keeps it valid when other apps are added.
    std::optional<CurrencyWindow>& of(const QUuid& appID) {
        auto it = m_windows.find(appID);
        if (it == m_windows.end())
            it = m_windows.emplace(appID, m_cache.take(m_context, appID)).first;
        return it->second;
    }

    void keepAll() {
        for (auto& [appID, window] : m_windows) {
            // Still empty for an app with a manual currency and no cached window, since storeBatch
            // counts a window only for automatic currencies.
            if (window)
                m_cache.keep(std::move(*window));
        }
    }

private:
    const StoreContext& m_context;
    CurrencyWindowCache& m_cache;
    std::map<QUuid, std::optional<CurrencyWindow>> m_windows;
};

StoredBatch storeBatch(StoreContext& context, const DraftBatch& batch, const SaleBatchSettings& settings,
                       const Clock& clock, TransactionWindows& windows) {
    Owner owner = findOwner(context, batch);
    // Comes after findOwner, so an empty batch for a missing source still reports unknownSource.
    // It must stay ahead of every change, because storeSaleBatches handles calls without drafts
    // outside a transaction.
    if (batch.drafts.isEmpty())
        return {};
    std::optional<CurrencyWindow>& window = windows.of(owner.app.id);
    // Announcements wait until the app's currency is settled. The pointers refer into
    // batch.drafts, which outlives this list.
    QList<std::pair<const SaleEventDraft*, SaleEvent>> announced;
    bool storedAny = false;
    StoredBatch stored;
    for (const SaleEventDraft& draft : batch.drafts) {
        const auto signedAmount = draft.signedAmountMinor();
        if (!signedAmount) {
            qCWarning(Log::pipeline) << "Dropped a draft whose amount has no magnitude";
            continue;
        }
        // Checked before the dedupe key, so an event delivered again never replaces anything.
        if (context.sale(saleEventID(draft.provider, draft.providerEventID)))
            continue;
        std::optional<SaleEvent> copy;
        if (draft.dedupeKey) {
            // Finds the same purchase stored under another event ID, for instance when two sources
            // report it.
            copy = context.sale(owner.app.id, *draft.dedupeKey);
            if (copy && !replacesStoredCopy(context, owner.source, *copy))
                continue;
        }
        const SaleEvent sale = makeSale(draft, *signedAmount, owner, settings, clock.now());
        if (copy) {
            stored.replacedCopies = true;
            // Removed before the insert, so the two records never stand side by side under one
            // dedupe key.
            context.removeSale(copy->id);
            if (window)
                window->removed(*copy);
        }
        context.insert(sale);
        if (window)
            window->added(sale);
        storedAny = true;
        // A replacement is stored but not announced. Of three drafts, one already known, one
        // replacing a copy and one new, only the last is announced, and replacedCopies is true.
        if (!copy)
            announced.append({&draft, sale});
    }
    // A batch whose drafts were all skipped leaves the source's last-event time and status as they
    // were.
    if (owner.source && storedAny) {
        owner.source = context.editSource(owner.source->id, [&](Source& source) {
            source.lastEventAt = clock.now();
            if (source.status().status != SourceStatus::Case::connected)
                source.setStatus(SourceStatus::connected());
        });
    }
    // Runs even when no draft was stored, because the window's start moves with the clock and old
    // sales may drop out of it.
    if (!owner.app.currencyIsManual) {
        const QDateTime start = appCurrencyWindowStart(clock.now());
        if (window)
            window->moveStart(context, start);
        else
            window = CurrencyWindow::counted(context, owner.app.id, start);
        assignAppCurrency(context, owner.app, window->currency());
    }

    // An app without a currency is announced in the base currency.
    const QString appCurrency = owner.app.currencyCode.value_or(settings.baseCurrency).toUpper();
    for (const auto& [draft, sale] : announced)
        stored.announced.append(announcement(*draft, sale, owner.app, appCurrency, settings));
    return stored;
}

SaleBatchOutcome outcomeOf(StoreContext& context, const DraftBatch& batch, const SaleBatchSettings& settings,
                           const Clock& clock, TransactionWindows& windows) {
    try {
        // Only PipelineError stops here. Other exceptions pass on through context.write, which
        // undoes every batch.
        return storeBatch(context, batch, settings, clock, windows);
    } catch (const PipelineError& error) {
        // Thrown before the batch changed anything, so the others go on.
        return error;
    }
}

} // namespace

QList<SaleBatchOutcome> storeSaleBatches(StoreContext& context, const QList<DraftBatch>& batches,
                                         const SaleBatchSettings& settings, const Clock& clock,
                                         CurrencyWindowCache& windows) {
    QList<SaleBatchOutcome> outcomes;
    TransactionWindows taken(context, windows);
    const bool anyDrafts =
        std::any_of(batches.begin(), batches.end(), [](const DraftBatch& b) { return !b.drafts.isEmpty(); });
    // With nothing to store no transaction is opened, but each batch still gets its outcome in its
    // own position: two empty batches, the second with a missing source, give an empty StoredBatch
    // and then unknownSource.
    if (!anyDrafts) {
        for (const DraftBatch& batch : batches)
            outcomes.append(outcomeOf(context, batch, settings, clock, taken));
        return outcomes;
    }
    context.write([&] {
        for (const DraftBatch& batch : batches)
            outcomes.append(outcomeOf(context, batch, settings, clock, taken));
    });
    // Skipped when the write throws; the changed windows are then discarded with `taken`.
    taken.keepAll();
    return outcomes;
}
