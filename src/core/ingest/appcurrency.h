#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class StoreContext;
struct TrackedApp;

struct CurrencyAmount {
    QString currency;
    qint64 amountMinor = 0;
};

// The code an app sells in most often: the highest count of non-zero amounts, then the highest total of
// their magnitudes, then the code that sorts first. Codes count together whatever their letter case and
// come back upper-cased. None when every amount is 0.
std::optional<QString> mostFrequentCurrency(const QList<CurrencyAmount>& amounts);

// How far back the automatic currency of an app looks.
inline constexpr qint64 appCurrencyWindowSeconds = 7'776'000;

inline QDateTime appCurrencyWindowStart(const QDateTime& now) {
    return now.addSecs(-appCurrencyWindowSeconds);
}

// Sets the app's automatic currency from its sales of the window before `now`: production revenue decides,
// else any sale that moved money. Finding no code keeps the current one. Writes the app's record through
// `context` (so it joins the caller's transaction) when a code is found; the caller checks
// currencyIsManual.
void refreshAppCurrency(StoreContext& context, TrackedApp& app, const QDateTime& now);

// The same, with the code a window kept up to date gave.
void assignAppCurrency(StoreContext& context, TrackedApp& app, const std::optional<QString>& code);
