/*
 * Translates between an app's two stored currency fields and the picker's text. With the manual
 * flag set the stored code is the user's choice; without it the code is the last one detected, so
 * the labels read both fields. Picking a code writes both in one store edit, while picking "auto"
 * clears the flag and tallies the app's sales again.
 */
#include "appdetail/appcurrencychoice.h"

#include "core/ingest/currencytallies.h"
#include "core/ingest/currencywindow.h"
#include "model/storecontext.h"
#include "model/trackedapp.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>

#include <limits>

const QStringList& offeredCurrencyCodes() {
    static const QStringList codes = {"USD", "EUR", "GBP", "RON", "CAD", "AUD", "CHF", "JPY", "SEK", "NOK",
                                      "DKK", "PLN", "CZK", "HUF", "INR", "BRL", "MXN", "SGD", "NZD"};
    return codes;
}

// A manual flag without a code still reads as "auto", so the code is dereferenced only when
// present.
QString currencySelection(const TrackedApp& app) {
    return app.currencyIsManual && app.currencyCode ? *app.currencyCode : automaticCurrency;
}

QString automaticCurrencyLabel(const TrackedApp& app) {
    if (app.currencyIsManual)
        return QStringLiteral("Auto-detect");
    return QStringLiteral("Auto · ") + app.currencyCode.value_or(QStringLiteral("waiting for first sale"));
}

QString currencyOptionLabel(const QString& code) {
    const std::u16string code16 = code.toStdU16String();
    // ICU calls return at once when the status passed in already holds a failure, so it has to
    // start at U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar* name = ucurr_getName(code16.c_str(), icu::Locale::getDefault().getName(), UCURR_LONG_NAME,
                                      &isChoiceFormat, &length, &status);
    // ICU hands the code itself back when the locale has no name for it.
    const QString text = U_SUCCESS(status) && name ? QString::fromUtf16(name, length) : QString();
    if (text.isEmpty() || text == code)
        return code;
    return code + QStringLiteral(" · ") + text;
}

std::optional<QString> detectedAppCurrency(const StoreContext& context, const QUuid& appID) {
    const QDateTime everyDate =
        QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC);
    CurrencyTallies tallies;
    for (const StoreContext::AmountTally& group : context.amountTallies(appID, everyDate)) {
        // The magnitude comes in two parts, the high one counting units of 2^32: high 1 and low 5
        // make 4294967301. Widening to 128 bits before the shift keeps the upper bits.
        if (decidesAppCurrency(group.kindRaw, group.environmentRaw))
            tallies.add(group.currency, group.count,
                        (__int128(group.magnitudeHigh) << 32) + group.magnitudeLow);
    }
    return tallies.best();
}

void applyCurrencySelection(StoreContext& context, const QUuid& appID, const QString& selection) {
    context.editApp(appID, [&](TrackedApp& app) {
        if (selection == automaticCurrency) {
            // The flag is cleared even when nothing is detected; a code fixed earlier, say EUR,
            // then stays and is labelled "Auto · EUR".
            app.currencyIsManual = false;
            if (const auto detected = detectedAppCurrency(context, appID))
                app.currencyCode = *detected;
        } else {
            app.currencyIsManual = true;
            app.currencyCode = selection;
        }
    });
}
