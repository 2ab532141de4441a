/*
 * Tables of inputs and expected strings pin how a change between two periods is computed and
 * worded, and how the QML-facing wrapper formats amounts, countries and shares. The fraction comes
 * first, and the title and the spoken label are both derived from it, so an absent fraction has to
 * pass through each step as its own case. The expected strings are US English, so they hold only
 * under that default locale.
 */
#include "design/deltatext.h"
#include "design/formats.h"
#include "design/localetext.h"

#include "design/qstringprinter.h"

#include <gtest/gtest.h>

TEST(DeltaText, FractionDividesByTheMagnitudeOfThePrevious) {
    struct Case {
        qint64 current;
        qint64 previous;
        std::optional<double> expected;
    };
    // The divisor is the magnitude of the previous value, so the sign tells the direction even
    // from a loss: 50 from -100 is 150 / 100 = 1.5, where dividing by -100 would report a fall. A
    // previous value of zero has no fraction at all, even when both values are zero.
    const Case cases[] = {
        {150, 100, 0.5},  {50, -100, 1.5},        {0, 100, -1.0},
        {-50, -100, 0.5}, {500, 0, std::nullopt}, {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " from " << c.previous);
        EXPECT_EQ(deltaFraction(c.current, c.previous), c.expected);
    }
}

TEST(DeltaText, TitlesAndSpokenLabels) {
    struct Case {
        std::optional<double> fraction;
        const char* title;
        const char* label;
    };
    // Zero counts as up in both texts. The title can keep a decimal that the label rounds away.
    const Case cases[] = {
        {std::nullopt, "—", "No previous period"},          {0.0, "+0%", "Up 0% versus previous period"},
        {0.25, "+25%", "Up 25% versus previous period"},    {-0.1, "-10%", "Down 10% versus previous period"},
        {0.125, "+12.5%", "Up 12% versus previous period"}, // half-even, as the locale data rounds
        {1.5, "+150%", "Up 150% versus previous period"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(deltaTitle(c.fraction), QString::fromUtf8(c.title));
        EXPECT_EQ(deltaAccessibilityLabel(c.fraction), QString::fromUtf8(c.label));
    }
}

TEST(Formats, QmlNullMeansNoFraction) {
    // A QML null arrives as a variant holding nullptr and undefined as an invalid variant; both
    // must read as no fraction.
    Formats formats;
    EXPECT_EQ(formats.deltaTitle(QVariant::fromValue(nullptr)), QStringLiteral("—"));
    EXPECT_EQ(formats.deltaTitle(QVariant()), QStringLiteral("—"));
    EXPECT_TRUE(formats.deltaFraction(10, 0).isNull());
    // The result goes straight back in as QML would pass it: (125 - 100) / 100 = 0.25.
    EXPECT_EQ(formats.deltaAccessibilityLabel(formats.deltaFraction(125, 100)),
              QStringLiteral("Up 25% versus previous period"));
}

TEST(Formats, AmountsFollowTheFormatterAndThePrivacyMask) {
    Formats formats;
    const QVariant none = QVariant::fromValue(nullptr);
    struct Case {
        const char* name;
        qint64 minor;
        bool showSign;
        QVariant wholeAbove;
        bool privacy;
        const char* expected;
    };
    // Amounts are in minor units, but the threshold is in major ones and is inclusive: 99999 is
    // 999.99 and keeps its cents, while 100000 is exactly 1000 and drops them. Past it the amount
    // is rounded, not cut, so 1234.56 gives 1,235.
    const Case cases[] = {
        {"plain", 123456, false, none, false, "$1,234.56"},
        {"masked", 123456, false, none, true, "$•••"},
        {"sign on zero", 0, true, none, false, "+$0.00"},
        {"below the whole-unit threshold", 99999, false, 1000, false, "$999.99"},
        {"at the threshold", 100000, false, 1000, false, "$1,000"},
        {"above the threshold", 123456, false, 1000, false, "$1,235"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formats.amount(c.minor, "usd", c.showSign, false, c.wholeAbove, c.privacy),
                  QString::fromUtf8(c.expected));
    }
}

TEST(Formats, CountriesAndShares) {
    Formats formats;
    EXPECT_EQ(formats.countryFlag("de"), QStringLiteral("🇩🇪"));
    // Only two letters make a flag, in either case; a third letter or a digit gives the white
    // flag.
    EXPECT_EQ(formats.countryFlag("DEU"), QStringLiteral("🏳️"));
    EXPECT_EQ(formats.countryFlag("1A"), QStringLiteral("🏳️"));
    EXPECT_EQ(formats.countryName("DE"), QStringLiteral("Germany"));
    // A code without a known country comes back as it was given.
    EXPECT_EQ(formats.countryName("XQ"), QStringLiteral("XQ"));
    EXPECT_EQ(formats.share(0.75), QStringLiteral("75%"));
    EXPECT_EQ(formats.share(1.0 / 3), QStringLiteral("33%"));
    EXPECT_EQ(formats.integer(12345), QStringLiteral("12,345"));
}
