/*
 * Checks the texts and shapes the widget draws from its model: totals, the change against
 * yesterday, sale lines and the ring of app shares. Each test is a table of inputs and expected
 * results. Amounts come in as whole minor units and leave as text or as a double. The tables lean
 * on the edges: privacy mode, zero and negative amounts, and sums that do not fit 64 bits.
 */
#include "widgets/widgetfigures.h"

#include "design/qstringprinter.h"
#include "support/currentlocale.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 top = std::numeric_limits<qint64>::max();
constexpr qint64 bottom = std::numeric_limits<qint64>::min();

// Builds on the empty snapshot and sets just what the figures depend on, shown for all apps.
WidgetDisplayModel modelOf(qint64 todayMinor, const QString& currency, bool privacy) {
    WidgetSnapshot snapshot = WidgetSnapshot::empty();
    snapshot.baseCurrency = currency;
    snapshot.todayTotalMinor = todayMinor;
    snapshot.privacyMode = privacy;
    return WidgetDisplayModel(snapshot, std::nullopt);
}

// The colour doubles as id, which keeps the segments of a case distinct.
WidgetDisplayModel::Segment segment(const char* colorHex, qint64 amountMinor) {
    return {.id = QString::fromLatin1(colorHex),
            .name = {},
            .colorHex = QString::fromLatin1(colorHex),
            .amountMinor = amountMinor,
            .iconPNG = std::nullopt};
}

} // namespace

TEST(WidgetFigures, TotalText) {
    struct Case {
        qint64 minor;
        const char* currency;
        bool privacy;
        const char* text;
        double value;
    };
    // Cents show for 999.99 but are rounded away at 1673.91, which becomes $1,674. The yen has no
    // minor unit, so 500000 stays 500000 instead of being divided by 100. Currency codes work in
    // lower case too.
    const Case cases[] = {
        {167391, "USD", false, "$1,674", 1673.91}, {99999, "USD", false, "$999.99", 999.99},
        {167391, "usd", false, "$1,674", 1673.91}, {0, "USD", false, "$0.00", 0},
        {-250, "USD", false, "-$2.50", -2.5},      {500000, "JPY", false, "￥500,000", 500000},
        {167391, "USD", true, "$•••", 1673.91}, // masked, while the digits still roll on the true value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WidgetDisplayModel model = modelOf(c.minor, c.currency, c.privacy);
        EXPECT_EQ(WidgetFigures::totalText(model), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(WidgetFigures::totalValue(model), c.value);
    }
}

TEST(WidgetFigures, ChangeAgainstYesterday) {
    struct Case {
        qint64 today;
        qint64 yesterday;
        std::optional<double> fraction;
        const char* text;
    };
    // The fraction is (today − yesterday) / yesterday: 9660 against 10000 is -340 / 10000 =
    // -0.034. A base of zero or less gives no fraction, as dividing by it would yield infinity or
    // a misleading sign. The text has a decimal only where it is needed, so 0.5 is +50% but -0.034
    // is -3.4%.
    const Case cases[] = {
        {150, 100, 0.5, "+50%"},
        {50, 100, -0.5, "-50%"},
        {100, 100, 0.0, "+0%"},
        {9660, 10000, -0.034, "-3.4%"},
        {500, 0, std::nullopt, ""}, // no sales yesterday by now
        {500, -100, std::nullopt, ""},
        // Past 64 bits in between: exact in 128, then a double.
        {top, 1, double(top) - 1, nullptr},
        {bottom, top, (double(bottom) - double(top)) / double(top), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.today << " against " << c.yesterday);
        const std::optional<double> fraction = WidgetFigures::changeAgainstYesterday(c.today, c.yesterday);
        // Stops here on a mismatch, since the lines below dereference both values.
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value());
        if (!fraction)
            continue;
        EXPECT_DOUBLE_EQ(*fraction, *c.fraction);
        // The extreme cases have no expected text and check the number only.
        if (c.text)
            EXPECT_EQ(WidgetFigures::changeText(*fraction), QString::fromUtf8(c.text));
    }
}

TEST(WidgetFigures, SaleLineAmountsCarryTheirSignInTheAppsCurrency) {
    struct Case {
        qint64 minor;
        const char* currency;
        bool privacy;
        const char* text;
    };
    // Zero counts as positive and gets a plus. Privacy hides the digits but keeps sign and
    // currency, so a refund can still be told from a sale.
    const Case cases[] = {
        {499, "USD", false, "+$4.99"},     {-499, "USD", false, "-$4.99"},   {0, "USD", false, "+$0.00"},
        {250000, "usd", false, "+$2,500"}, {-1999, "EUR", false, "-€19.99"}, {499, "USD", true, "+$•••"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The base currency is one that no case uses, so a line formatted in it instead of the
        // app's currency would fail.
        WidgetDisplayModel model = modelOf(0, "GBP", c.privacy);
        const WidgetSnapshot::Sale sale{.amountAppMinor = c.minor,
                                        .appCurrency = QString::fromLatin1(c.currency)};
        EXPECT_EQ(WidgetFigures::saleAmountText(sale, model), QString::fromUtf8(c.text));
    }
}

TEST(WidgetFigures, SaleTimesShowHoursAndMinutesInEveryLocale) {
    // The 42 seconds must not show in any of the texts.
    const WidgetSnapshot::Sale sale{.occurredAt = QDateTime(QDate(2026, 12, 19), QTime(21, 5, 42), Qt::UTC)};
    struct Case {
        const char* locale;
        // The US form separates time and PM with a narrow no-break space, U+202F, not an ordinary
        // blank.
        const char* text;
    } cases[] = {{"C", "21:05"}, {"en_US", "9:05\u202FPM"}, {"de_DE", "21:05"}, {"ja_JP", "21:05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Lives for one pass of the loop, so each case formats under its own locale.
        CurrentLocale locale(c.locale);
        EXPECT_EQ(WidgetFigures::saleTimeText(sale, QTimeZone::utc()), QString::fromUtf8(c.text));
    }
}

TEST(WidgetFigures, KindLabels) {
    // Kinds match exactly, including case: "Renewal" is not "renewal". Whatever is not listed
    // falls back to Purchase, even an empty kind.
    const std::pair<const char*, const char*> cases[] = {
        {"subscriptionStarted", "New sub"},
        {"renewal", "Renewal"},
        {"trialConverted", "Trial → paid"},
        {"refund", "Refund"},
        {"chargeback", "Chargeback"},
        {"purchase", "Purchase"},
        {"trialStarted", "Purchase"},
        {"Renewal", "Purchase"},
        {"", "Purchase"},
    };
    for (const auto& [kind, label] : cases)
        EXPECT_EQ(WidgetFigures::kindLabel(QString::fromUtf8(kind)), QString::fromUtf8(label)) << kind;
}

TEST(WidgetFigures, RingArcs) {
    using Arc = WidgetFigures::RingArc;
    struct Case {
        const char* name;
        QList<WidgetDisplayModel::Segment> segments;
        QList<Arc> arcs;
    };
    // Shares are of the positive amounts only: 300 and 100 give 300 / 400 = 0.75, whatever the
    // -900 between them. With more than one arc, each is drawn 0.012 short to leave a gap, so the
    // first ends at 0.738. A share of 5 / 1000 = 0.005 is shorter than the gap, so its drawn end
    // stops at its start, 0.995, rather than running backwards to 0.988. Two amounts of the
    // largest 64-bit value must still split in half.
    const Case cases[] = {
        {"none", {}, {}},
        {"only zero and negative amounts", {segment("#111111", 0), segment("#222222", -300)}, {}},
        {"one app closes the ring without a gap", {segment("#111111", 500)}, {{0, 1, 1, "#111111"}}},
        {"zero and negative segments neither draw nor count",
         {segment("#111111", 300), segment("#222222", 0), segment("#333333", -900), segment("#444444", 100)},
         {{0, 0.75, 0.75 - 0.012, "#111111"}, {0.75, 1, 1 - 0.012, "#444444"}}},
        {"an arc shorter than the gap collapses to its start",
         {segment("#111111", 995), segment("#222222", 5)},
         {{0, 0.995, 0.995 - 0.012, "#111111"}, {0.995, 1, 0.995, "#222222"}}},
        {"amounts past 64 bits in sum",
         {segment("#111111", top), segment("#222222", top)},
         {{0, 0.5, 0.5 - 0.012, "#111111"}, {0.5, 1, 1 - 0.012, "#222222"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Arc> arcs = WidgetFigures::ringArcs(c.segments);
        // Ends the test on a different count, since the loop indexes both lists.
        ASSERT_EQ(arcs.size(), c.arcs.size());
        for (qsizetype i = 0; i < arcs.size(); ++i) {
            EXPECT_DOUBLE_EQ(arcs[i].start, c.arcs[i].start);
            EXPECT_DOUBLE_EQ(arcs[i].end, c.arcs[i].end);
            EXPECT_DOUBLE_EQ(arcs[i].drawnEnd, c.arcs[i].drawnEnd);
            EXPECT_EQ(arcs[i].colorHex, c.arcs[i].colorHex);
        }
    }
}
