/*
 * Prepares drafts for storing in two steps: the provider's adapter fills in what a lookup asks
 * for, then finish() supplies missing currencies and drops the lookups. When no draft has a
 * lookup, neither the keychain nor the adapter is used.
 */
#include "core/ingest/draftcompletion.h"

#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "model/source.h"
#include "providers/provideradapter.h"

#include <qcorofuture.h>

#include <algorithm>

namespace DraftCompletion {

// An empty code counts as no currency, just like an absent one.
QString fallbackCurrency(const std::optional<QString>& appCurrency, const QString& baseCurrency) {
    return appCurrency && !appCurrency->isEmpty() ? *appCurrency : baseCurrency;
}

QList<SaleEventDraft> finish(QList<SaleEventDraft> drafts, const QString& fallback) {
    for (SaleEventDraft& draft : drafts) {
        // In complete() this runs after the enrichment, so a currency found there is kept and only
        // a remaining gap takes the fallback.
        if (draft.currency.isEmpty())
            draft.currency = fallback;
        draft.lookup.reset();
    }
    return drafts;
}

QCoro::Task<QList<SaleEventDraft>> complete(QList<SaleEventDraft> drafts, const ProviderAdapter& adapter,
                                            const Source& source, KeychainStore& keychain, QString fallback) {
    const bool needsLookup =
        std::any_of(drafts.begin(), drafts.end(), [](const SaleEventDraft& draft) { return draft.lookup; });
    if (needsLookup) {
        ProviderCredentials credentials;
        credentials.apiKey =
            co_await keychain.string(RelaySourceOperations::apiKeyAccount(source.keychainRef));
        for (const auto& [key, value] : source.extras())
            credentials.extras.insert(key, value);
        // A single lookup sends the whole list to the adapter, and the list it returns replaces
        // the old one.
        drafts = co_await adapter.enrich(std::move(drafts), std::move(credentials));
    }
    co_return finish(std::move(drafts), fallback);
}

} // namespace DraftCompletion
