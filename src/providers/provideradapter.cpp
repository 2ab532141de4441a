/*
 * Defaults for the network operations, for adapters that don't override them: each finishes at
 * once without a request, so callers can run any operation on any adapter.
 */
#include "providers/provideradapter.h"

QCoro::Task<KeyAudit> ProviderAdapter::audit(ProviderCredentials) const {
    co_return KeyAudit::restrictedUnverified();
}

QCoro::Task<QList<SaleEventDraft>> ProviderAdapter::backfillSales(QDateTime, ProviderCredentials) const {
    co_return QList<SaleEventDraft>{};
}

QCoro::Task<PollResult> ProviderAdapter::pollSales(std::optional<QString> cursor, ProviderCredentials) const {
    // Handing the cursor back keeps the caller's position.
    co_return PollResult{{}, std::move(cursor)};
}

QCoro::Task<QList<SaleEventDraft>> ProviderAdapter::enrich(QList<SaleEventDraft> drafts,
                                                           ProviderCredentials) const {
    co_return drafts;
}
