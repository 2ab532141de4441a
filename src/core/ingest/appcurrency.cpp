/*
 * Picks an app's automatic currency and saves it on the app's record. The code comes from a plain
 * list of amounts, from a fresh count of the stored window, or ready-made from the caller; saving
 * always goes through assignAppCurrency.
 */
#include "core/ingest/appcurrency.h"

#include "core/ingest/currencytallies.h"
#include "core/ingest/currencywindow.h"
#include "model/storecontext.h"
#include "model/trackedapp.h"

std::optional<QString> mostFrequentCurrency(const QList<CurrencyAmount>& amounts) {
    CurrencyTallies tallies;
    for (const CurrencyAmount& amount : amounts) {
        if (amount.amountMinor == 0)
            continue;
        tallies.add(amount.currency, 1, amountMagnitude(amount.amountMinor));
    }
    return tallies.best();
}

// Counted by the database: the window may hold thousands of sales.
void refreshAppCurrency(StoreContext& context, TrackedApp& app, const QDateTime& now) {
    assignAppCurrency(context, app,
                      CurrencyWindow::counted(context, app.id, appCurrencyWindowStart(now)).currency());
}

void assignAppCurrency(StoreContext& context, TrackedApp& app, const std::optional<QString>& code) {
    // An unchanged code ends here, so no write happens for it.
    if (!code || app.currencyCode == code)
        return;
    // Only the currency is edited on the stored record; the caller's copy is replaced by the
    // record that comes back, and stays as it is when none does.
    if (std::optional<TrackedApp> stored =
            context.editApp(app.id, [&](TrackedApp& current) { current.currencyCode = *code; }))
        app = std::move(*stored);
}
