/*
 * Runs five app currencies, eight sale currencies and twelve amounts through the cached
 * conversion, twice over, and compares each result with the direct one. The expected value is
 * computed on the spot, so no converted figure is written down.
 */
#include "model/saleevent.h"
#include "model/trackedapp.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <limits>

// The converter gives what SaleEvent::appAmount gives, for every mix of sale currency, app currency and
// amount, with the sales of each app run through one converter so that its looked-up rates are reused.
TEST(AppAmountConverter, MatchesAppAmount) {
    // Declared before the defaults, so the directory that holds their file outlives them.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.path()).filePath("defaults.json")};
    // CHF has no rate at all and ZERO has a rate of nought, two different ways for a conversion to
    // lack a usable rate.
    const FXRates rates{{{"EUR", 1.0}, {"USD", 1.1}, {"JPY", 160.0}, {"KWD", 0.33}, {"ZERO", 0.0}},
                        std::nullopt};
    const char* const currencies[] = {"USD", "usd", "EUR", "jpy", "KWD", "CHF", "ZERO", ""};
    // A double holds whole numbers exactly up to 2^53, so the amounts step across that edge and
    // end at the limits of qint64.
    const qint64 amounts[] = {0,
                              1,
                              -1,
                              5,
                              -5,
                              12'345,
                              999'999'999,
                              (qint64(1) << 53) - 1,
                              qint64(1) << 53,
                              -(qint64(1) << 53),
                              std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min()};
    for (const char* appCurrency : {"USD", "jpy", "KWD", "CHF", "ZERO"}) {
        TrackedApp app;
        app.currencyCode = QString::fromLatin1(appCurrency);
        AppAmountConverter converter(rates, *app.currencyCode);
        // The second pass meets currencies the converter has already been asked for.
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* currency : currencies) {
                for (const qint64 amount : amounts) {
                    SaleEvent sale;
                    sale.currency = QString::fromLatin1(currency);
                    sale.amountMinor = amount;
                    sale.amountBaseMinor = 4242;
                    sale.baseCurrency = QStringLiteral("EUR");
                    SCOPED_TRACE(testing::Message() << appCurrency << " from " << currency << " " << amount);
                    EXPECT_EQ(converter.minor(sale), sale.appAmount(rates, &app, defaults).minor);
                }
            }
        }
    }
}
