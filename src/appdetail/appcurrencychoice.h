#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class StoreContext;
struct TrackedApp;

// The header's currency picker: "auto" for a currency detected from the app's sales, else a fixed code.

inline const QString automaticCurrency = QStringLiteral("auto");

// The fixed currencies offered, in menu order.
const QStringList& offeredCurrencyCodes();

// The stored code when the user fixed one, else "auto".
QString currencySelection(const TrackedApp& app);
// "Auto-detect" for a fixed currency; else "Auto · " and the detected code or "waiting for first sale".
QString automaticCurrencyLabel(const TrackedApp& app);
// The code, " · " and the current locale's name of the currency; the code alone without a name.
QString currencyOptionLabel(const QString& code);

// The code most live revenue of every date is in; none without such a sale. Throws StoreError.
std::optional<QString> detectedAppCurrency(const StoreContext& context, const QUuid& appID);

// Fixes the code, or for "auto" detects it anew (finding none keeps the stored code). Reads the app inside
// its transaction and writes only the two currency fields. Throws StoreError.
void applyCurrencySelection(StoreContext& context, const QUuid& appID, const QString& selection);
