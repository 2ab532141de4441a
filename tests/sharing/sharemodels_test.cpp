/*
 * Checks the parts of sharing that need no rendered card: rounded amounts, enum names with their
 * card sizes, and the sentence posted with a card. Each table row goes through one call and is
 * compared as a whole string, so a changed space, word or emoji fails it. The sentence tests start
 * from the same full request, then vary the options or take data away, which shows what each
 * choice does to the text.
 */
#include "fixtures.h"
#include "sharing/shareamounts.h"
#include "sharing/shareoptions.h"
#include "sharing/sharetext.h"
#include "support/currentlocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The amount is in the currency's minor unit, so 8720 USD means $87.20. The name ends up in the
// test's name, where googletest takes only letters, digits and underscores, and no duplicates.
struct RoundedCase {
    const char* name;
    qint64 minor;
    const char* currency;
    const char* text;
};

class RoundedAmount : public testing::TestWithParam<RoundedCase> {};

TEST_P(RoundedAmount, RoundsDownToTheLeadingDigit) {
    const CurrentLocale english("en_US");
    const RoundedCase& c = GetParam();
    EXPECT_EQ(roundedAmountText(Money{c.minor, c.currency}).toStdString(), c.text);
}

// 123456 is $1,234.56, cut to its leading digit in thousands. The plus appears from 100, one whole
// dollar, while 99 stays exact. The smallest qint64 has no positive counterpart, so plain negation
// would overflow; its size is about 92,233 trillion dollars, cut to 90,000T.
INSTANTIATE_TEST_SUITE_P(
    Share, RoundedAmount,
    testing::Values(RoundedCase{"thousands", 123456, "USD", "$1K+"}, RoundedCase{"tens", 8720, "USD", "$80+"},
                    RoundedCase{"belowOneIsExact", 99, "USD", "$0.99"},
                    RoundedCase{"negativeLosesItsSign", -123456, "USD", "$1K+"},
                    RoundedCase{"exactlyOne", 100, "USD", "$1+"},
                    // Yen takes its symbol from the Japanese row of the shared currency table.
                    RoundedCase{"zeroYen", 0, "JPY", "￥0"},
                    RoundedCase{"negativeBelowOneKeepsSign", -50, "USD", "-$0.50"},
                    RoundedCase{"mostNegative", std::numeric_limits<qint64>::min(), "USD", "$90,000T+"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareEnums, ReadOnlyTheirExactCaseNames) {
    EXPECT_EQ(fromStoredText<ShareStyle>(u"celebrate"), ShareStyle::celebrate);
    // Reading neither folds case nor trims: one capital, or the leading space below, gives
    // nullopt.
    EXPECT_EQ(fromStoredText<ShareStyle>(u"Celebrate"), std::nullopt);
    EXPECT_EQ(fromStoredText<ShareFormat>(u"story"), ShareFormat::story);
    EXPECT_EQ(fromStoredText<ShareFormat>(u" story"), std::nullopt);
    EXPECT_EQ(fromStoredText<ShareAmountMode>(u"hidden"), ShareAmountMode::hidden);
    EXPECT_EQ(storedText(ShareStyle::orchard), QStringLiteral("orchard"));
    // A new style must raise this count.
    EXPECT_EQ(allCases<ShareStyle>().size(), 5u);
    EXPECT_EQ(cardSize(ShareFormat::landscape), QSize(1200, 675));
    EXPECT_EQ(cardSize(ShareFormat::square), QSize(1080, 1080));
    EXPECT_EQ(cardSize(ShareFormat::story), QSize(1080, 1920));
}

struct TextCase {
    const char* name;
    ShareTemplate shareTemplate;
    ShareAmountMode mode;
    bool showApp;
    const char* text;
};

class PostText : public testing::TestWithParam<TextCase> {};

TEST_P(PostText, ReadsTheChosenCard) {
    const CurrentLocale english("en_US");
    const TextCase& c = GetParam();
    ShareOptions options;
    options.shareTemplate = c.shareTemplate;
    options.amountMode = c.mode;
    options.showApp = c.showApp;
    EXPECT_EQ(shareText(fixtures::fullRequest(), options).toStdString(), c.text);
}

// Hiding the amount takes its punctuation along: the sale loses its colon, the recap its comma. A
// hidden milestone swaps its title for a general phrase, while rounding leaves the title whole.
// The recap rows name no app even when showApp is true.
INSTANTIATE_TEST_SUITE_P(
    Share, PostText,
    testing::Values(
        TextCase{"saleExactWithApp", ShareTemplate::sale, ShareAmountMode::exact, true,
                 "New sale for Tally: $49.99 🎉"},
        TextCase{"saleRounded", ShareTemplate::sale, ShareAmountMode::rounded, false, "New sale: $40+ 🎉"},
        TextCase{"saleHidden", ShareTemplate::sale, ShareAmountMode::hidden, false, "New sale 🎉"},
        TextCase{"saleHiddenWithApp", ShareTemplate::sale, ShareAmountMode::hidden, true,
                 "New sale for Tally 🎉"},
        TextCase{"milestoneWithApp", ShareTemplate::milestone, ShareAmountMode::exact, true,
                 "Record day! with Tally 🏁"},
        TextCase{"milestoneHidden", ShareTemplate::milestone, ShareAmountMode::hidden, false,
                 "New milestone 🏁"},
        TextCase{"milestoneRounded", ShareTemplate::milestone, ShareAmountMode::rounded, false,
                 "Record day! 🏁"},
        TextCase{"recapExact", ShareTemplate::recap, ShareAmountMode::exact, true,
                 "12 sales today, $482.50 📈"},
        TextCase{"recapRounded", ShareTemplate::recap, ShareAmountMode::rounded, false,
                 "12 sales today, $400+ 📈"},
        TextCase{"recapHidden", ShareTemplate::recap, ShareAmountMode::hidden, true, "12 sales today 📈"}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero takes the plural, and 1234 gets no comma although large en_US amounts are grouped.
TEST(PostText, RecapCountsAreSingularOnlyForOneAndNeverGrouped) {
    const CurrentLocale english("en_US");
    ShareOptions options;
    options.shareTemplate = ShareTemplate::recap;
    options.amountMode = ShareAmountMode::hidden;
    for (const auto& [count, text] : {std::pair<qint64, const char*>{0, "0 sales today 📈"},
                                      {1, "1 sale today 📈"},
                                      {1234, "1234 sales today 📈"}}) {
        ShareRequest request = fixtures::fullRequest();
        request.recap.salesCount = count;
        EXPECT_EQ(shareText(request, options).toStdString(), text);
    }
}

TEST(PostText, IsEmptyWhenTheRequestLacksTheCardsData) {
    ShareRequest request = fixtures::fullRequest();
    // Without its data a card gives an empty text, not a sentence with gaps.
    request.sale.reset();
    request.milestone.reset();
    ShareOptions options;
    options.shareTemplate = ShareTemplate::sale;
    EXPECT_TRUE(shareText(request, options).isEmpty());
    options.shareTemplate = ShareTemplate::milestone;
    EXPECT_TRUE(shareText(request, options).isEmpty());
}

TEST(PostText, MilestoneWithoutAppNameSkipsTheWith) {
    ShareRequest request = fixtures::fullRequest();
    // With the name gone the text equals the milestoneRounded row, where the app is left out by
    // option instead.
    request.milestone->appName.reset();
    ShareOptions options;
    options.shareTemplate = ShareTemplate::milestone;
    EXPECT_EQ(shareText(request, options).toStdString(), "Record day! 🏁");
}

} // namespace
