#pragma once

#include <QString>

class UserDefaults;

// The currency amounts are converted into when nothing more specific applies: the text under
// "baseCurrency" (stored or registered), returned as found; else the current locale's currency code;
// else "USD". Read at the moment of the call.
QString preferredBaseCurrency(const UserDefaults& defaults);

// The current locale's currency code, or "USD" when the locale has none.
QString localeCurrencyOrUSD();
