#pragma once

#include "model/saleeventdraft.h"

#include <QList>
#include <QString>

#include <optional>
#include <qcorotask.h>

class KeychainStore;
class ProviderAdapter;
struct Source;

// Every road that brings drafts (a relay frame, a poll, a backfill) completes them here before they are
// stored: drafts with a lookup go through the provider's API with the source's key, a draft without a
// currency takes the fallback, and no draft leaves with a lookup.
namespace DraftCompletion {

// The app's currency when it has one, else the base currency.
QString fallbackCurrency(const std::optional<QString>& appCurrency, const QString& baseCurrency);

// Fills missing currencies and clears every lookup; the order stays.
QList<SaleEventDraft> finish(QList<SaleEventDraft> drafts, const QString& fallback);

// Enriches through the adapter when any draft has a lookup (a missing key counts as none), then finishes
// the drafts. Throws KeychainError when the key cannot be read: the drafts wait for a keyring that answers.
QCoro::Task<QList<SaleEventDraft>> complete(QList<SaleEventDraft> drafts, const ProviderAdapter& adapter,
                                            const Source& source, KeychainStore& keychain, QString fallback);

} // namespace DraftCompletion
