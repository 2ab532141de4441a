/*
 * Chooses a base currency from the preference store, falling back to the ICU default locale and
 * finally to "USD".
 */
#include "model/preferredbasecurrency.h"

#include "platform/userdefaults.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>

QString localeCurrencyOrUSD() {
    // Room for a three-letter code and its terminator; a result of another length is treated as no
    // currency.
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(icu::Locale::getDefault().getName(), code, 4, &status);
    if (U_FAILURE(status) || length != 3)
        return QStringLiteral("USD");
    return QString(reinterpret_cast<const QChar*>(code), length);
}

QString preferredBaseCurrency(const UserDefaults& defaults) {
    if (const auto stored = defaults.string(QStringLiteral("baseCurrency")))
        return *stored;
    return localeCurrencyOrUSD();
}
