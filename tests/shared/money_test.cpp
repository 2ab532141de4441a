/*
 * Checks money amounts kept as a whole count of minor units beside a currency code, and the hex
 * colour text of the widget. Amounts come in as decimal text, doubles, milliunits or JSON, and
 * leave as a double, localised text, masked text or JSON. The longer tests walk a table of cases
 * and name the current row with SCOPED_TRACE, so a failure tells which row broke. The two locale
 * tests install a CurrentLocale first, because the euro has no locale of its own and follows the
 * current one.
 */
#include "shared/widget/hexcolor.h"
#include "shared/widget/money.h"

#include "support/currentlocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Converts to UTF-8 so that expected values can be plain char literals and gtest prints readable
// text on a mismatch.
std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

TEST(Money, FractionDigitsIgnoreLetterCase) {
    struct Case {
        const char* code;
        int digits;
    };
    // Codes outside the known set, such as "ABC" and the empty text, fall back to two digits
    // instead of failing.
    const Case cases[] = {{"jpy", 0}, {"JPY", 0}, {"KRW", 0}, {"EUR", 2}, {"", 2},    {"ABC", 2},
                          {"KWD", 3}, {"tnd", 3}, {"CLF", 4}, {"UYW", 4}, {"XPF", 0}, {"usd", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Money::fractionDigits(QString::fromLatin1(c.code)), c.digits);
    }
}

TEST(Money, DecimalConstructionIsExactAndRoundsHalfAwayFromZero) {
    struct Case {
        const char* text;
        const char* currency;
        std::optional<qint64> minor;
    };
    // The decimal point moves right by the currency's digits, then halves go away from zero:
    // 19.995 USD is 1999.5 cents and gives 2000, -2.5 JPY gives -3, and 12.5e-1 JPY is 1.25 and
    // gives 1. The last three rows sit on the edge of qint64: 92233720368547758.07 is exactly 2^63
    // - 1 cents, one cent more is refused, while the negative side still reaches -2^63.
    const Case cases[] = {
        {"19.995", "usd", 2000},
        {"-0.5", "JPY", -1},
        {"0.004", "USD", 0},
        {"19.99", "USD", 1999},
        {"2.5", "JPY", 3},
        {"-2.5", "JPY", -3},
        {"-2.4", "JPY", -2},
        {"1.0005", "KWD", 1001},
        {"1e3", "USD", 100000},
        {"12.5e-1", "JPY", 1},
        {".5", "USD", 50},
        {"+7", "CLF", 70000},
        {"", "USD", std::nullopt},
        {"1,5", "USD", std::nullopt},
        {"abc", "USD", std::nullopt},
        {" 1", "USD", std::nullopt},
        {"92233720368547758.07", "USD", std::numeric_limits<qint64>::max()},
        {"92233720368547758.08", "USD", std::nullopt},
        {"-92233720368547758.08", "USD", std::numeric_limits<qint64>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto money = Money::fromDecimal(QString::fromLatin1(c.text), QString::fromLatin1(c.currency));
        // ASSERT rather than EXPECT, because the lines below dereference c.minor and that needs
        // both sides to agree on having a value.
        ASSERT_EQ(money.has_value(), c.minor.has_value());
        if (money) {
            EXPECT_EQ(money->minor, *c.minor);
            // The code comes back in upper case even when given as "usd".
            EXPECT_EQ(money->currency, QString::fromLatin1(c.currency).toUpper());
        }
    }
}

TEST(Money, DoublesGoThroughTheirShortestText) {
    EXPECT_EQ(Money::fromDecimal(19.99, u"USD")->minor, 1999);
    // 0.1 + 0.2 is written 0.30000000000000004, which is a hair over 30 cents and still rounds to
    // 30.
    EXPECT_EQ(Money::fromDecimal(0.1 + 0.2, u"USD")->minor, 30);
    EXPECT_EQ(Money::fromDecimal(1.005, u"USD")->minor, 101); // 1.005 is written "1.005", not 1.00499…
    // Infinity has no decimal text, so the result is empty rather than a clamped amount.
    EXPECT_FALSE(Money::fromDecimal(std::numeric_limits<double>::infinity(), u"USD").has_value());
}

TEST(Money, MilliunitsDivideByAThousandFirst) {
    // 1990 milliunits are 1.99 units whatever the currency: 199 cents, 2 yen after rounding, and
    // 1990 again where the currency has three digits. The -1500 row is -1.5 yen and shows the same
    // rounding away from zero.
    EXPECT_EQ(Money::fromMilliunits(1990, u"USD")->minor, 199);
    EXPECT_EQ(Money::fromMilliunits(1990, u"JPY")->minor, 2);
    EXPECT_EQ(Money::fromMilliunits(1990, u"KWD")->minor, 1990);
    EXPECT_EQ(Money::fromMilliunits(-1500, u"JPY")->minor, -2);
    EXPECT_EQ(Money::fromMilliunits(995, u"usd")->currency, "USD");
}

TEST(Money, DoubleValueDividesExactly) {
    // The divisor is ten to the power of the currency's digits: 1999 / 100, 990 / 1 and -1 / 1000.
    EXPECT_DOUBLE_EQ((Money{1999, "USD"}.doubleValue()), 19.99);
    EXPECT_DOUBLE_EQ((Money{990, "JPY"}.doubleValue()), 990.0);
    EXPECT_DOUBLE_EQ((Money{-1, "KWD"}.doubleValue()), -0.001);
}

TEST(Money, EqualityComparesTheCodeExactly) {
    // Formatting folds the case of the code but comparison does not, so two amounts that print the
    // same text can still be unequal.
    const Money lower{100, "usd"};
    const Money upper{100, "USD"};
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower.formatted(), upper.formatted());
}

TEST(Money, Formatting) {
    using Options = Money::FormatOptions;
    struct Case {
        const char* name;
        Money money;
        Options options;
        const char* expected;
    };
    // With no options, decimals go when the amount is whole and has reached a thousand units:
    // 100000 cents print as $1,000, but 99900 as $999.00. wholeAbove counts major units, not
    // cents, so with 100 the 15025 cents round to $150 while 9925 keep $99.25. Where both options
    // are set it wins over compact: 1234567 cents give $12,346, not a K form.
    const Case cases[] = {
        {"whole thousand drops decimals", {100000, "USD"}, {}, "$1,000"},
        {"whole below a thousand keeps them", {99900, "USD"}, {}, "$999.00"},
        {"fraction above a thousand keeps them", {100050, "USD"}, {}, "$1,000.50"},
        {"wholeAbove reached", {15025, "USD"}, {.wholeAbove = 100}, "$150"},
        {"wholeAbove not reached", {9925, "USD"}, {.wholeAbove = 100}, "$99.25"},
        {"wholeAbove beats compact", {1234567, "USD"}, {.compact = true, .wholeAbove = 100}, "$12,346"},
        {"compact", {123456, "USD"}, {.compact = true}, "$1.2K"},
        {"compact small", {999, "USD"}, {.compact = true}, "$10"},
        {"sign on zero", {0, "USD"}, {.showSign = true}, "+$0.00"},
        {"sign on positive", {1999, "USD"}, {.showSign = true}, "+$19.99"},
        {"sign on negative", {-1999, "USD"}, {.showSign = true}, "-$19.99"},
        {"negative", {-99, "USD"}, {}, "-$0.99"},
        {"lower-case code", {1999, "usd"}, {}, "$19.99"},
        {"yen", {990, "JPY"}, {}, "￥990"},
        {"leu narrow", {1999, "RON"}, {}, "19,99\u00A0lei"},
        {"leu with a caller locale", {1999, "RON"}, {.locale = QString("en_US")}, "RON\u00A019.99"},
        {"franc", {123456, "CHF"}, {}, "CHF\u00A01’234.56"},
        {"euro follows the current locale", {123456, "EUR"}, {}, "1.234,56\u00A0€"},
        {"most negative", {std::numeric_limits<qint64>::min(), "USD"}, {}, "-$92,233,720,368,547,758.08"},
    };
    // German is chosen because it swaps the comma and the point: the euro row must show that,
    // while dollars, yen and francs must keep their own layout in spite of it.
    CurrentLocale german("de_DE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(c.money.formatted(c.options)), c.expected);
    }
}

TEST(Money, LocaleForCurrency) {
    CurrentLocale french("fr_FR");
    // The lookup ignores case. The euro has no entry in currencyLocale(), so Money::locale() falls
    // back to the current locale set above.
    EXPECT_EQ(Money::locale(u"chf"), "de_CH");
    EXPECT_EQ(Money::locale(u"EUR"), "fr_FR");
    EXPECT_FALSE(currencyLocale(u"EUR").has_value());
    EXPECT_TRUE(currencyLocale(u"RON")->narrowSymbol);
}

TEST(Money, MaskingHidesDigitsAndEveryMarkThatRevealsMagnitude) {
    struct Case {
        const char* formatted;
        const char* masked;
    };
    // A run of digits together with the separators in it becomes one "•••" whatever its length, so
    // $1,234.56 and $0.99 end up with equally long masks. Signs, symbols and text without digits
    // stay. The points in the Arabic currency abbreviation count as separators too, which is why
    // that row has three masks.
    const Case cases[] = {
        {"$1,234.56", "$•••"},
        {"-$0.99", "-$•••"},
        {"+$0.00", "+$•••"},
        {"", ""},
        {"USD", "USD"},
        {"1.234,56\u00A0€", "•••€"},      // the no-break space before € runs with the digits
        {"1\u202F234,56\u00A0€", "•••€"}, // narrow no-break space
        {"CHF 1’234.56", "CHF •••"},      // apostrophe grouping must not show the thousands
        {"CHF 1'234.56", "CHF •••"},
        {"١٬٢٣٤٫٥٦ ر.س.", "••• ر•••س•••"}, // Arabic-Indic digits and separators
        {"१,२३४.५६ ₹", "••• ₹"},           // Devanagari digits
        {"¥1\u2009234", "¥•••"},           // thin space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatted);
        // Read as UTF-8, unlike the Latin-1 tables above, because the rows hold Arabic and
        // Devanagari digits.
        EXPECT_EQ(utf8(maskedAmount(QString::fromUtf8(c.formatted))), c.masked);
    }
}

TEST(Money, JsonFormHasMinorThenCurrency) {
    // Comparing the dumped text fixes the key order as well; the default nlohmann::json sorts its
    // keys and would put currency first. The code keeps its case in both directions.
    EXPECT_EQ(toJson(Money{-500, "usd"}).dump(), R"({"minor":-500,"currency":"usd"})");
    EXPECT_EQ(moneyFromJson(nlohmann::json::parse(R"({"currency":"usd","minor":7})")), (Money{7, "usd"}));
    // Nothing is converted or filled in: a number given as text or a missing currency makes the
    // whole value unreadable.
    EXPECT_FALSE(moneyFromJson(nlohmann::json::parse(R"({"minor":"7","currency":"USD"})")).has_value());
    EXPECT_FALSE(moneyFromJson(nlohmann::json::parse(R"({"minor":7})")).has_value());
}

TEST(HexColor, ReadsSixAndEightDigitTexts) {
    struct Case {
        const char* text;
        HexColor expected;
    };
    // The length without blanks and "#" decides the layout, and the number read decides the
    // channels. "0xff00" has six characters and the value 0x00FF00, hence opaque green. Unreadable
    // text counts as zero, which is opaque black for "zzz" but fully transparent for the eight
    // letters of "zzzzzzzz", where the last two digits are the opacity.
    const Case cases[] = {
        {"  #ff8800 \n", {1.0, 136 / 255.0, 0, 1}},
        {"FF000080", {1, 0, 0, 128 / 255.0}},
        {"#11223344", {0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 0x44 / 255.0}},
        {"", {0, 0, 0, 1}},
        {"zzz", {0, 0, 0, 1}},
        {"zzzzzzzz", {0, 0, 0, 0}},
        {"0xff00", {0, 1, 0, 1}},
        {"0x00ff00", {0, 0, 1, 0}}, // eight characters, prefix included: RRGGBBAA
        {"#1a2b3cx", {0x1a / 255.0, 0x2b / 255.0, 0x3c / 255.0, 1}}, // longest leading hex run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HexColor color = HexColor::fromHex(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(color.red, c.expected.red);
        EXPECT_DOUBLE_EQ(color.green, c.expected.green);
        EXPECT_DOUBLE_EQ(color.blue, c.expected.blue);
        EXPECT_DOUBLE_EQ(color.alpha, c.expected.alpha);
    }
}

TEST(HexColor, WritesUpperCaseWithoutOpacity) {
    EXPECT_EQ((HexColor{1, 0, 0, 1}.hexString()), "#FF0000");
    EXPECT_EQ(HexColor::fromHex(u"#1a2b3c").hexString(), "#1A2B3C");
    // Opacity is dropped on writing, so an eight-digit colour does not survive a round trip.
    EXPECT_EQ(HexColor::fromHex(u"#1a2b3c80").hexString(), "#1A2B3C");
    EXPECT_EQ((HexColor{0.5, 1.2, -0.1, 1}.hexString()), "#80FF00"); // 127.5 rounds up; out of range clamps
}
