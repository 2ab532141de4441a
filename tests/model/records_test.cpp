/*
 * Checks the typed views that records offer over their raw stored fields, and the currency
 * arithmetic beneath them. Records keep texts as they were written, and the accessors interpret
 * them on each read, falling back to a fixed case when a text is unknown. Sale amounts are then
 * converted through rates quoted against one common base. The last test compares the fast decimal
 * scaling with Money over many values.
 */
#include "model/fxrates.h"
#include "model/revenuegoal.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/trackedapp.h"
#include "platform/userdefaults.h"

#include <QTemporaryDir>

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

TEST(RecordViews, UnknownStoredTextFallsBack) {
    TrackedApp app;
    // Only the exact text "iOS" is that platform; the lowercase form reads as other rather than
    // failing.
    app.platformRaw = QStringLiteral("ios");
    EXPECT_EQ(app.platform(), AppPlatform::other);
    app.platformRaw = QStringLiteral("iOS");
    EXPECT_EQ(app.platform(), AppPlatform::iOS);

    Source source;
    source.modeRaw = QStringLiteral("webhookandapi");
    // A null text falls back just as an unknown one does: the provider becomes stripe and the mode
    // webhookOnly.
    source.providerRaw = QString();
    EXPECT_EQ(source.mode(), SourceMode::webhookOnly);
    EXPECT_EQ(source.provider(), ProviderKind::stripe);
    source.modeRaw = QStringLiteral("webhookAndAPI");
    source.providerRaw = QStringLiteral("paddle");
    EXPECT_EQ(source.mode(), SourceMode::webhookAndAPI);
    EXPECT_EQ(source.provider(), ProviderKind::paddle);

    SaleEvent sale;
    sale.environmentRaw = QStringLiteral("live");
    // The kind and provider texts have not been set on this sale, so these reads show the
    // fallbacks for an untouched record, while "live" shows the one for an unknown environment.
    EXPECT_EQ(sale.kind(), SaleKind::other);
    EXPECT_EQ(sale.environment(), SaleEnvironment::production);
    EXPECT_EQ(sale.provider(), ProviderKind::stripe);
    sale.kindRaw = QStringLiteral("refund");
    sale.environmentRaw = QStringLiteral("sandbox");
    EXPECT_EQ(sale.kind(), SaleKind::refund);
    EXPECT_EQ(sale.environment(), SaleEnvironment::sandbox);

    RevenueGoal goal;
    goal.periodRaw = QStringLiteral("fortnight");
    EXPECT_EQ(goal.period(), GoalPeriod::month);
    // The setter replaces the unknown text with the stored form of the case.
    goal.setPeriod(GoalPeriod::quarter);
    EXPECT_EQ(goal.periodRaw, QStringLiteral("quarter"));
}

TEST(RecordViews, SourceStatusAndExtras) {
    Source source;
    source.statusRaw = QStringLiteral("error");
    // The status text says error but no message was stored, so the view supplies a default one.
    EXPECT_EQ(source.status(), SourceStatus::error(QStringLiteral("Unknown error")));
    source.setStatus(SourceStatus::connected());
    EXPECT_EQ(source.statusRaw, QStringLiteral("connected"));
    EXPECT_FALSE(source.statusMessage);
    source.setStatus(SourceStatus::error(QStringLiteral("Bad key")));
    EXPECT_EQ(source.statusMessage, QStringLiteral("Bad key"));

    source.setExtras({{QStringLiteral("storeDomain"), QStringLiteral("shop.example")}});
    EXPECT_EQ(source.extras().at(QStringLiteral("storeDomain")), QStringLiteral("shop.example"));
    // An empty map clears the stored bytes altogether instead of storing an empty object, and
    // reading without bytes gives an empty map again.
    source.setExtras({});
    EXPECT_FALSE(source.extrasData);
    EXPECT_TRUE(source.extras().empty());
    // The first two are valid JSON of the wrong shape, an array and an object with a number as
    // value, and the third does not parse. All of them read as no extras instead of throwing.
    for (const char* stored : {"[\"a\"]", "{\"a\":1}", "not json"}) {
        SCOPED_TRACE(stored);
        source.extrasData = QByteArray(stored);
        EXPECT_TRUE(source.extras().empty());
    }
}

TEST(RecordViews, AmountsUpperCaseTheirCodes) {
    SaleEvent sale;
    sale.amountMinor = -500;
    sale.currency = QStringLiteral("usd");
    sale.amountBaseMinor = -460;
    sale.baseCurrency = QStringLiteral("eur");
    EXPECT_EQ(sale.amount(), (Money{-500, QStringLiteral("USD")}));
    EXPECT_EQ(sale.baseAmount(), (Money{-460, QStringLiteral("EUR")}));

    RevenueGoal goal;
    goal.setTarget(Money{100000, QStringLiteral("usd")});
    // The setter keeps the code as given; the upper-casing happens when target() reads it.
    EXPECT_EQ(goal.currency, QStringLiteral("usd"));
    EXPECT_EQ(goal.target(), (Money{100000, QStringLiteral("USD")}));
}

TEST(RecordViews, AppAmount) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    // This preferred currency is what an app without its own currency falls back to in the last
    // case below.
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("GBP"));
    const FXRates rates{{{"EUR", 1.0}, {"USD", 1.1}, {"JPY", 160.0}, {"GBP", 0.85}},
                        QStringLiteral("2025-05-01")};

    SaleEvent sale;
    sale.amountMinor = 1000;
    sale.currency = QStringLiteral("usd");
    sale.amountBaseMinor = 909;
    sale.baseCurrency = QStringLiteral("EUR");

    const auto appWith = [](std::optional<QString> currency) {
        TrackedApp app;
        app.currencyCode = std::move(currency);
        return app;
    };
    const TrackedApp usdApp = appWith(QStringLiteral("USD"));
    const TrackedApp jpyApp = appWith(QStringLiteral("JPY"));
    const TrackedApp chfApp = appWith(QStringLiteral("CHF"));
    const TrackedApp noCurrency = appWith(std::nullopt);

    struct Case {
        const char* name;
        const TrackedApp* app;
        Money expected;
    };
    // The conversion starts from the original amount, not the stored base amount. For yen, 10.00
    // USD / 1.1 x 160 is 1454.5 and rounds to 1455, whereas 9.09 EUR x 160 would give 1454. Yen
    // has no minor digits, so nothing is scaled by 100 at the end. For pounds, 10 / 1.1 x 0.85 is
    // 7.727, thus 773 pence.
    const Case cases[] = {
        {"same currency, code upper-cased", &usdApp, {1000, "USD"}},
        {"10 / 1.1 x 160 rounds to 1455", &jpyApp, {1455, "JPY"}},
        {"no rate gives the base amount", &chfApp, {909, "EUR"}},
        {"no app gives the base amount", nullptr, {909, "EUR"}},
        {"app without currency uses the preferred one", &noCurrency, {773, "GBP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sale.appAmount(rates, c.app, defaults), c.expected);
    }
}

TEST(ExchangeRates, CrossRate) {
    // Equal codes, compared without regard to case, give 1 even with an empty table. A zero rate
    // or a missing code gives no value, which avoids a division by zero. Otherwise the result is
    // target over source: 150 / 1.25 = 120.
    EXPECT_EQ(crossRate(u"eur", u"EUR", {}), 1.0);
    EXPECT_FALSE(crossRate(u"XYZ", u"EUR", {{"EUR", 1.0}, {"XYZ", 0.0}}));
    EXPECT_FALSE(crossRate(u"USD", u"ABC", fallbackRates()));
    EXPECT_DOUBLE_EQ(*crossRate(u"usd", u"jpy", {{"USD", 1.25}, {"JPY", 150.0}}), 120.0);
    EXPECT_EQ(fallbackRates().size(), 24u);

    // Given rates replace or extend the fallback table: USD and ISK come from the argument, while
    // JPY keeps its fallback value because the argument lacks it. The pure fallback carries no
    // day.
    const FXRates overlaid = FXRates::overlaid({{"USD", 1.2}, {"ISK", 150.0}}, QStringLiteral("2025-06-02"));
    EXPECT_EQ(overlaid.rates.at(QStringLiteral("USD")), 1.2);
    EXPECT_EQ(overlaid.rates.at(QStringLiteral("ISK")), 150.0);
    EXPECT_EQ(overlaid.rates.at(QStringLiteral("JPY")), 160.0);
    EXPECT_EQ(overlaid.day, QStringLiteral("2025-06-02"));
    EXPECT_FALSE(FXRates::fallback().day);
}

} // namespace

namespace {

// The fast conversion must agree with Money's decimal reading everywhere, halves and limits included.
TEST(ExchangeRates, ScaledShortestDecimalAgreesWithMoney) {
    // The fixed seed makes the engine produce the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(11);
    // Values such as 1.005 and 2.675 have no exact binary form, so they round properly only when
    // their shortest decimal text is used. The large ones straddle the 64-bit limit: 9.2e16 still
    // fits with two fraction digits but not with three.
    std::vector<double> values = {
        0.0,   -0.0,  0.5,    -0.5,   0.005,   0.015, -0.015,     1.005,
        2.675, 1e-30, 9.2e16, 9.3e18, -9.3e18, 1e300, 123456.785, 0.0049999999999999};
    for (int i = 0; i < 20'000; ++i) {
        // The exponent runs from -8 to 15 and the factor from -1000 to 1000 in steps of 0.001, so
        // the products range from tiny fractions to amounts that overflow once scaled.
        const double magnitude = std::pow(10.0, static_cast<int>(random() % 24) - 8);
        values.push_back((static_cast<double>(random() % 2'000'001) - 1'000'000) / 1'000 * magnitude);
    }
    // ISO 4217 gives these currencies 2, 0, 3 and 4 fraction digits, so each scale is tried with
    // every value.
    for (const char* currency : {"USD", "JPY", "KWD", "CLF"}) {
        for (const double value : values) {
            const auto expected = Money::fromDecimal(value, QString::fromLatin1(currency));
            const auto fast =
                scaledShortestDecimal(value, Money::fractionDigits(QString::fromLatin1(currency)));
            // Both must also agree on when there is no result, and this has to hold before
            // expected is dereferenced below.
            ASSERT_EQ(fast.has_value(), expected.has_value()) << value << " " << currency;
            if (fast)
                ASSERT_EQ(*fast, expected->minor) << value << " " << currency;
        }
    }
}

} // namespace
