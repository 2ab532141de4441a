/*
 * Checks how revenue is split into one coloured series per provider. The lower tests cover reading
 * a colour and measuring how far two colours lie apart; the upper ones cover what builds on them,
 * the choice of a colour that clashes with none in use and the order of the series. Points and
 * sources are built in memory with just the fields a test needs.
 */
#include "appdetail/providerseries.h"

#include "model/source.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

EventPoint sale(ProviderKind provider, qint64 amount) {
    EventPoint point;
    point.provider = provider;
    point.amount = amount;
    return point;
}

Source source(ProviderKind provider) {
    Source source;
    source.providerRaw = storedText(provider);
    return source;
}

// Joins id, name and colour into one string per series, so a single comparison checks all three
// and the order.
QStringList describe(const std::vector<ProviderSeries>& series) {
    QStringList lines;
    for (const ProviderSeries& entry : series)
        lines << entry.id + " " + entry.name + " " + entry.colorHex;
    return lines;
}

} // namespace

TEST(ProviderSeries, RgbComponentsReadSixHexDigitsBetweenHashes) {
    struct Case {
        const char* text;
        std::optional<Rgb> expected;
    };
    // Hashes are dropped at both ends, then exactly six hex digits must remain; 0x80 is 128, hence
    // 128 / 255. "+F8000" and "0x8000" also have six characters, but a lenient number parser would
    // accept their sign or prefix.
    const Case cases[] = {
        {"#FF8000", Rgb{1, 128 / 255.0, 0}},
        {"##ff8000#", Rgb{1, 128 / 255.0, 0}},
        {"000000", Rgb{0, 0, 0}},
        {"#FF80", std::nullopt},
        {"#FF8000AA", std::nullopt},
        {"#+F8000", std::nullopt},
        {"#0x8000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgbComponents(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(ProviderSeries, ColorDistanceRunsFromZeroToOne) {
    EXPECT_DOUBLE_EQ(colorDistance(u"#635BFF", u"#635bff"), 0);
    EXPECT_NEAR(colorDistance(u"#000000", u"#FFFFFF"), 1, 1e-12);
    EXPECT_EQ(colorDistance(u"#635BFF", u"nonsense"), 1);
    // The channels differ by 38, 30 and 0. The straight-line distance is about 48.4, and over the
    // 441.7 from black to white that is about 0.11.
    EXPECT_NEAR(colorDistance(u"#635BFF", u"#3D3DFF"), 0.109, 0.001);
}

TEST(ProviderSeries, ColoursAvoidClashesAndNearBlack) {
    // Stripe is larger, so it keeps its brand; Paddle's lies too near and takes the first clear swatch.
    const auto stripeAndPaddle =
        revenueSeriesByProvider({sale(ProviderKind::paddle, 500), sale(ProviderKind::stripe, 900)}, {});
    EXPECT_EQ(describe(stripeAndPaddle), (QStringList{"stripe Stripe #635BFF", "paddle Paddle #40C8E0"}));

    // A brand near black takes the first swatch, even when nothing is used yet.
    QStringList used;
    EXPECT_EQ(seriesForProvider(ProviderKind::creem, used).colorHex, "#5E5CE6");
    EXPECT_EQ(used, QStringList{"#5E5CE6"});

    // An unreadable used colour clashes with nothing.
    QStringList unreadable{"nonsense"};
    EXPECT_EQ(seriesForProvider(ProviderKind::stripe, unreadable).colorHex, "#635BFF");
}

TEST(ProviderSeries, OrderBySalesThenName) {
    struct Case {
        const char* name;
        QList<EventPoint> points;
        std::vector<Source> sources;
        QStringList ids;
    };
    // Series come from the points and the sources together, and a provider found in both appears
    // once. In the refund case -5000 must not outrank 1, as it would if its sign were dropped.
    const Case cases[] = {
        {"equal totals by display name",
         {sale(ProviderKind::stripe, 100), sale(ProviderKind::appStore, 100)},
         {},
         {"appStore", "stripe"}}, // "App Store" sorts before "Stripe"
        {"a source without sales follows with 0",
         {sale(ProviderKind::paddle, 100)},
         {source(ProviderKind::stripe), source(ProviderKind::paddle)},
         {"paddle", "stripe"}},
        {"refunds never raise or lower a rank",
         {sale(ProviderKind::stripe, -5000), sale(ProviderKind::paddle, 1)},
         {source(ProviderKind::stripe)},
         {"paddle", "stripe"}},
        {"a removed source's sales keep their series",
         {sale(ProviderKind::polar, 300), sale(ProviderKind::stripe, 200)},
         {source(ProviderKind::stripe)},
         {"polar", "stripe"}},
        {"one source, no sales", {}, {source(ProviderKind::whop)}, {"whop"}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const ProviderSeries& series : revenueSeriesByProvider(c.points, c.sources))
            ids << series.id;
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}
