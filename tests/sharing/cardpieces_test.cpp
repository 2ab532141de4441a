/*
 * Checks the building blocks of the share card as geometry, text and colour, without rendering
 * pixels. The decorative canvases return lists of pieces with a path and a fill, so the tests
 * count them and compare positions; fixed seeds make exact numbers possible. The recap chart and
 * the receipt are checked through the rectangles, points and strings they compute. At the end come
 * the rules by which template, style and appearance choose a card's colours.
 */
#include "fixtures.h"
#include "sharing/cardcanvases.h"
#include "sharing/cardgenerator.h"
#include "sharing/recapchart.h"
#include "sharing/receiptpaper.h"
#include "sharing/receiptshape.h"
#include "sharing/sharecardview.h"
#include "support/currentlocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr QSizeF landscape(1200, 675), square(1080, 1080), story(1080, 1920);

TEST(CardGenerator, FollowsTheSeededStream) {
    struct Case {
        quint64 seed;
        std::array<double, 3> units;
    };
    // The values are written with six decimals, hence the tolerance of 5e-7, half a unit in the
    // last place. Any change to the generator's arithmetic fails here first and would also move
    // what is drawn from it.
    for (const Case& c : {Case{0x2545F4914F6CDD1DULL, {0.307698, 0.828183, 0.218219}},
                          Case{0xD1B54A32D192ED03ULL, {0.927352, 0.605158, 0.539422}}}) {
        CardGenerator generator(c.seed);
        for (const double expected : c.units)
            EXPECT_NEAR(generator.unit(), expected, 5e-7);
    }
}

TEST(Grain, HasOneSquarePerNinetySquarePoints) {
    // 1200 × 675 is 810000 square points, and divided by 90 that makes 9000; the other formats
    // follow the same sum.
    EXPECT_EQ(grainPositions(landscape).size(), 9000);
    EXPECT_EQ(grainPositions(square).size(), 12960);
    EXPECT_EQ(grainPositions(story).size(), 23040);
    // These are the first two values of the first seed above, scaled to the card: 0.307698 × 1200
    // = 369.24 and 0.828183 × 675 = 559.02. One draw goes to x, the next to y, so swapping them
    // would change the pattern.
    const QPointF first = grainPositions(landscape).first();
    EXPECT_NEAR(first.x(), 369.24, 0.01);
    EXPECT_NEAR(first.y(), 559.02, 0.01);
}

TEST(Confetti, SpreadsOverTheLongSideAndKeepsTheContentZoneFree) {
    // 744 is 0.62 × 1200, the longer side of the landscape card.
    EXPECT_DOUBLE_EQ(confettiBurst(landscape, false).spread, 744);
    EXPECT_EQ(confettiBurst(story, true).centre, QPointF(540, 0.42 * 1920));

    const ContentZone withFooter = contentZone(landscape, 0.78125, true, false);
    const ContentZone without = contentZone(landscape, 0.78125, false, false);
    // Without a footer the content sits lower by 20 points times the scale, which is 15.625 here;
    // y grows downwards.
    EXPECT_DOUBLE_EQ(without.centre.y() - withFooter.centre.y(), 20 * 0.78125);
    EXPECT_DOUBLE_EQ(contentZone(square, 1, true, true).halfHeight, 340);
    // 437.5 is 560 × 0.78125, so the zone shrinks with the scale passed in.
    EXPECT_DOUBLE_EQ(contentZone(landscape, 0.78125, true, false).halfWidth, 437.5);

    const ContentZone zone = contentZone(square, 1, true, false);
    const QList<CardPiece> pieces = confettiCanvas(square, false, false, false, zone, Qt::red, 1);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(pieces.isEmpty());
    EXPECT_LE(pieces.size(), 105);
    for (const CardPiece& piece : pieces) {
        // The rule concerns the middle of a piece; its edge may still reach into the zone.
        const QPointF centre = piece.path.boundingRect().center();
        EXPECT_FALSE(zone.contains(centre)) << centre.x() << "," << centre.y();
    }
}

TEST(Confetti, LightAndDarkShareEveryPosition) {
    const ContentZone zone = contentZone(story, 1, true, true);
    // The two calls differ in the dark flag alone. Dark mode may change fills, but it must not
    // draw a different number of random values, or the pieces after that point would move.
    const QList<CardPiece> light = confettiCanvas(story, true, true, false, zone, Qt::blue, 1);
    const QList<CardPiece> dark = confettiCanvas(story, true, true, true, zone, Qt::blue, 1);
    ASSERT_EQ(light.size(), dark.size());
    bool someColourDiffers = false;
    for (qsizetype i = 0; i < light.size(); ++i) {
        EXPECT_EQ(light[i].path, dark[i].path);
        someColourDiffers |= light[i].fill != dark[i].fill;
    }
    EXPECT_TRUE(someColourDiffers);
}

TEST(Coins, GiveUpAfterFourHundredTries) {
    // A zone far larger than the card, so no position is free. The search has to end after its
    // limited tries with no coin instead of looping on.
    const ContentZone everything{QPointF(540, 540), 1e6, 1e6};
    EXPECT_TRUE(coinsCanvas(square, false, everything, 1).isEmpty());

    const ContentZone zone = contentZone(square, 1, true, false);
    const QList<CardPiece> pieces = coinsCanvas(square, false, zone, 1);
    // Three paths per coin, then at most eight stars.
    EXPECT_GE(pieces.size(), 60);
    // Twenty coins of three paths make 60, and eight stars bring that to 68.
    EXPECT_LE(pieces.size(), 68);
    EXPECT_EQ(coinsCanvas(square, true, zone, 1).size() >= 90, true);
}

TEST(Orchard, SquareTreeIsFourFifthsOfTheStoryTree) {
    const OrchardColors colors{Qt::green, Qt::darkGreen, Qt::darkGreen, Qt::yellow};
    // The trunk is found by its place, index 1, so a piece added in front of it would break this
    // test. The comparison uses the trunk's height to stand for the scale of the tree.
    const QRectF storyTrunk = orchardSceneCanvas(story, colors, false, true, true)[1].path.boundingRect();
    const QRectF squareTrunk = orchardSceneCanvas(square, colors, false, false, true)[1].path.boundingRect();
    EXPECT_NEAR(squareTrunk.height() / storyTrunk.height(), 0.8, 1e-9);
    EXPECT_NEAR(squareTrunk.center().x(), 0.9 * 1080, 1e-9);
    EXPECT_NEAR(storyTrunk.center().x(), 0.8 * 1080, 1e-9);
    // Without fruit the three fruit circles go.
    EXPECT_EQ(orchardSceneCanvas(square, colors, false, false, true).size() -
                  orchardSceneCanvas(square, colors, false, false, false).size(),
              3);
}

TEST(Rays, AlternateFourteenWedges) {
    const QList<CardPiece> rays = raysCanvas(square, false, false, false, Qt::red);
    ASSERT_EQ(rays.size(), 14);
    // The first wedge starts at the middle of the width and 0.4 of the height: 0.4 × 1080 = 432.
    EXPECT_EQ(rays.first().path.elementAt(0), QPointF(540, 432));
}

// Bars of one slot each; segments given as amounts with alternating colours.
QList<WidgetDisplayModel::Bar> bars(const QList<QList<qint64>>& amounts) {
    QList<WidgetDisplayModel::Bar> result;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        // A segment's id is its index and its colour follows from that: even ones are blue, odd
        // ones orange.
        WidgetDisplayModel::Bar bar{fixtures::at(int(i)), {}};
        for (qsizetype j = 0; j < amounts[i].size(); ++j)
            bar.segments.append(
                {QString::number(j), {}, j % 2 ? "#FF9F0A" : "#0A84FF", amounts[i][j], std::nullopt});
        result.append(bar);
    }
    return result;
}

TEST(RecapChart, ClampsTheEndIndex) {
    const QList<WidgetDisplayModel::Bar> day = fixtures::hourlyBars();
    const QSizeF size(1000, 400);
    struct Case {
        int endIndex;
        int last;
    };
    // With 24 hours the valid range is 0 to 23: -1 becomes 0 and 30 becomes 23.
    for (const Case& c : {Case{-1, 0}, Case{30, 23}, Case{5, 5}}) {
        const RecapChartGeometry g = recapChartGeometry(day, c.endIndex, 1, size);
        EXPECT_EQ(g.last, c.last) << c.endIndex;
        // The line has a starting point and then one at the end of each slot. For index 5 that
        // makes seven points, the last at six slot widths.
        EXPECT_EQ(g.points.size(), c.last + 2);
        EXPECT_DOUBLE_EQ(g.points.last().x(), (c.last + 1) * g.slotWidth);
    }
    // Bars after the line's end are still drawn: hours 7–11 and 13–20.
    EXPECT_EQ(recapChartGeometry(day, 5, 1, size).bars.size(), 13);
    const RecapChartGeometry g = recapChartGeometry(day, 30, 1, size);
    // The line ends at nine tenths of the plot height, which leaves a tenth free above it.
    EXPECT_DOUBLE_EQ(g.points.last().y(), g.plot.bottom() - 0.9 * g.plot.height());
}

TEST(RecapChart, IgnoresNegativeSegmentsAndStacksLargestFirst) {
    // The first hour counts 300 + 700 = 1000, with the refund left out instead of subtracted. The
    // other two hours have nothing positive and get no bar at all.
    const RecapChartGeometry g = recapChartGeometry(bars({{300, -500, 700}, {-100}, {0}}), 2, 1, {300, 168});
    ASSERT_EQ(g.bars.size(), 1);
    ASSERT_EQ(g.bars[0].segments.size(), 2);
    EXPECT_EQ(g.bars[0].segments[0].colorHex, "#0A84FF"); // 700, at the bottom
    EXPECT_DOUBLE_EQ(g.bars[0].segments[0].rect.bottom(), g.plot.bottom());
    // The tallest hour takes 0.4 of the plot height, well below the 0.9 that the line reaches.
    EXPECT_NEAR(g.bars[0].rect.height(), g.plot.height() * 0.4, 1e-9);
    // 700 of 1000, which proves that the larger amount lies at the bottom.
    EXPECT_NEAR(g.bars[0].segments[0].rect.height() / g.bars[0].rect.height(), 0.7, 1e-9);
    // The refund-only hours add nothing: the line stays at its top after hour 0.
    EXPECT_DOUBLE_EQ(g.points[1].y(), g.points[3].y());
}

TEST(RecapChart, TwoPointsMakeAStraightSegment) {
    // Index 0 leaves two points, too few for a curve, so the path is one straight line. With 500
    // the line still ends at the full 0.9 although the next hour has 200 more: the scale is the
    // total up to the end index, not that of the whole day. With 0 there is no total to divide by,
    // and the line must stay on the baseline.
    for (const qint64 first : {qint64(500), qint64(0)}) {
        const RecapChartGeometry g = recapChartGeometry(bars({{first}, {200}}), 0, 1, {200, 168});
        ASSERT_EQ(g.curve.elementCount(), 2);
        EXPECT_TRUE(g.curve.elementAt(1).isLineTo());
        const double expected = first > 0 ? g.plot.bottom() - 0.9 * g.plot.height() : g.plot.bottom();
        EXPECT_DOUBLE_EQ(g.curve.elementAt(1).y, expected);
        EXPECT_DOUBLE_EQ(g.curve.elementAt(1).x, 100);
    }
}

TEST(RecapChart, LabelsOnlyExistingSlots) {
    const RecapChartGeometry week =
        recapChartGeometry(bars({{1}, {2}, {3}, {4}, {5}, {6}, {7}}), 6, 1, {700, 300});
    // A step of six slots gives 0 and 6 in a week, and 0, 6, 12 and 18 in a day of 24. Slot 6
    // starts at 600 because seven slots share a width of 700.
    ASSERT_EQ(week.labels.size(), 2);
    EXPECT_EQ(week.labels[1].slot, 6);
    EXPECT_DOUBLE_EQ(week.labels[1].leadingCentre.x(), 600);
    EXPECT_EQ(recapChartGeometry(fixtures::hourlyBars(), 23, 1, {960, 300}).labels.size(), 4);
}

TEST(RecapChart, AnEmptyDayLiesFlatOnTheBaselineOfSlotZero) {
    // Without bars the chart acts as if it had one slot across the whole width, which avoids a
    // division by zero slots; the end index of 5 is clamped to 0.
    const RecapChartGeometry g = recapChartGeometry({}, 5, 1, {600, 300});
    EXPECT_EQ(g.last, 0);
    ASSERT_EQ(g.points.size(), 2);
    EXPECT_EQ(g.points[1], QPointF(600, g.plot.bottom()));
    EXPECT_TRUE(g.bars.isEmpty());
    ASSERT_EQ(g.labels.size(), 1);
}

TEST(Receipt, HasFortyTeethInEveryFormat) {
    for (const double width : {504.0, 604.8, 799.2}) {
        // Width and tooth size grow by the same factor, so the count stays 560 / 14 = 40. The
        // division may come out a hair off 40, and a tooth must not be lost or gained by that.
        const double s = width / 560;
        EXPECT_EQ(receiptTeeth(width, 14 * s), 40) << width;
    }
    // 50 / 14 is 3.57 and becomes 4, so the teeth are stretched or squeezed to fill the width
    // exactly.
    EXPECT_EQ(receiptTeeth(50, 14), 4);
    const QPainterPath narrow = receiptShape(QRectF(0, 0, 50, 100), 14);
    // Start, two points per tooth on each edge, the right edge; tips touch the rectangle.
    EXPECT_EQ(narrow.elementCount(), 1 + 8 + 1 + 8 + 1);
    EXPECT_EQ(narrow.boundingRect(), QRectF(0, 0, 50, 100));
    // Four teeth on 50 points are 12.5 wide each, which puts the first tip at half of that, on the
    // top edge.
    EXPECT_EQ(QPointF(narrow.elementAt(1)), QPointF(6.25, 0));
}

TEST(Receipt, BarcodeFollowsItsSeed) {
    const double s = 1.08;
    // The width is 604.8 - 86.4 = 518.4. The expected positions are whole multiples of the scale:
    // 10, 18 and 48 times 1.08.
    const QList<QRectF> bars = receiptBarcode(31, 604.8 - 80 * s, 54 * s, s);
    ASSERT_EQ(bars.size(), 39);
    EXPECT_NEAR(bars[0].x(), 10.8, 1e-9);
    EXPECT_NEAR(bars[1].x(), 19.44, 1e-9);
    EXPECT_NEAR(bars[2].x(), 51.84, 1e-9);
    EXPECT_EQ(receiptBarcode(31, 0, 10, s).size(), 0);
    // The seed uses the amount without its sign, so a refund prints the same barcode as the sale
    // of that amount.
    EXPECT_EQ(receiptBarcode(saleReceiptSeed(-1200), 500, 10, s),
              receiptBarcode(saleReceiptSeed(1200), 500, 10, s));
}

TEST(Receipt, SeedsWrapInsteadOfOverflowing) {
    EXPECT_EQ(saleReceiptSeed(1200), 1207u);
    // The lowest qint64 has no positive counterpart in the type, so its magnitude, 2^63, must be
    // formed in unsigned arithmetic before the 7 is added. The next line is one less and ends in +
    // 6.
    EXPECT_EQ(saleReceiptSeed(std::numeric_limits<qint64>::min()), (1ULL << 63) + 7);
    EXPECT_EQ(saleReceiptSeed(-std::numeric_limits<qint64>::max()), (1ULL << 63) + 6);
    // The amount is multiplied by 31, with zero counted as one so that the seed does not become
    // zero.
    EXPECT_EQ(recapReceiptSeed(0), 31u);
    EXPECT_EQ(recapReceiptSeed(3), 93u);
    // The product exceeds 64 bits and wraps, which is defined for unsigned numbers but not for
    // signed ones.
    EXPECT_EQ(recapReceiptSeed(std::numeric_limits<qint64>::max()),
              quint64(std::numeric_limits<qint64>::max()) * 31);
}

TEST(Receipt, HourBarsShowQuietHoursAsStubs) {
    const double s = 1.08;
    QList<WidgetDisplayModel::Bar> quiet;
    for (int hour = 0; hour < 24; ++hour)
        quiet.append({fixtures::at(hour), {}});
    const QList<ReceiptHourBar> stubs = receiptHourBars(quiet, 518.4, 70 * s, s);
    ASSERT_EQ(stubs.size(), 24);
    for (const ReceiptHourBar& bar : stubs) {
        // An hour without sales still gets a faint mark of three scaled points, so all 24 hours
        // remain visible on the receipt.
        EXPECT_NEAR(bar.rect.height(), 3 * s, 1e-9);
        EXPECT_DOUBLE_EQ(bar.opacity, 0.15);
    }
    EXPECT_TRUE(receiptHourBars({}, 518.4, 70, s).isEmpty());
    // Refunds outweighing sales make a stub; the sum does not overflow.
    const qint64 big = std::numeric_limits<qint64>::max();
    // Here the hour's net sum counts, unlike in the recap chart: 300 - 500 is below zero and makes
    // a stub. The second hour adds up to nearly 2^64, beyond qint64, and as the tallest bar must
    // still fill the height of 70.
    const QList<ReceiptHourBar> mixed = receiptHourBars(bars({{300, -500}, {big, big}}), 100, 70, 1);
    EXPECT_DOUBLE_EQ(mixed[0].opacity, 0.15);
    EXPECT_DOUBLE_EQ(mixed[1].rect.height(), 70);
}

// Sets template, style and appearance and leaves the other options at their defaults; tests that
// need another amount mode build the options themselves.
ShareCardView card(ShareTemplate shareTemplate, ShareStyle style = ShareStyle::celebrate, bool dark = false,
                   ShareRequest request = fixtures::fullRequest()) {
    ShareOptions options;
    options.shareTemplate = shareTemplate;
    options.style = style;
    options.dark = dark;
    return ShareCardView(request, options);
}

TEST(Receipt, PrintsRefundsWithOneSignOrTheirWords) {
    // The expected titles and amounts are in English with dollar formatting, so the locale is
    // fixed before any card is built.
    const CurrentLocale english("en_US");
    ShareRequest request = fixtures::fullRequest();
    request.sale = fixtures::refund();
    struct Case {
        ShareTemplate shareTemplate;
        ShareAmountMode mode;
        const char* title;
        const char* total;
        const char* thanks;
    };
    // The same refund lies behind all four rows. On the sale card it changes the title, the total
    // and the thanks, and an exact total carries a single true minus sign, U+2212. The recap card
    // ignores it. Hidden mode replaces the number by a word or by stars, so no digit gets printed.
    for (const Case& c :
         {Case{ShareTemplate::sale, ShareAmountMode::hidden, "REFUND", "REFUNDED", "SEE YOU NEXT TIME"},
          Case{ShareTemplate::sale, ShareAmountMode::exact, "REFUND", "\u2212$12.00", "SEE YOU NEXT TIME"},
          Case{ShareTemplate::recap, ShareAmountMode::hidden, "DAILY RECAP", "★★★★★", "THANK YOU, CUSTOMER!"},
          Case{ShareTemplate::recap, ShareAmountMode::rounded, "DAILY RECAP", "$400+",
               "THANK YOU, CUSTOMER!"}}) {
        ShareOptions options;
        options.style = ShareStyle::receipt;
        options.shareTemplate = c.shareTemplate;
        options.amountMode = c.mode;
        const ShareCardView card(request, options);
        EXPECT_EQ(receiptTitle(card).toStdString(), c.title);
        EXPECT_EQ(receiptTotalText(card), QString::fromUtf8(c.total));
        EXPECT_EQ(receiptThanks(card).toStdString(), c.thanks);
    }
    // Fresh options without a template, so these checks also rely on the default being the sale
    // card.
    ShareOptions options;
    options.style = ShareStyle::receipt;
    request.sale = fixtures::sale();
    options.amountMode = ShareAmountMode::hidden;
    EXPECT_EQ(receiptTotalText(ShareCardView(request, options)).toStdString(), "PAID ✓");
    // The magnitude of this value does not fit in qint64, so the receipt prints the largest one
    // that does, ending in .07. The minus comes from U+2212 and isNegative is set along with the
    // amount.
    request.sale->amount.minor = std::numeric_limits<qint64>::min();
    request.sale->isNegative = true;
    options.amountMode = ShareAmountMode::exact;
    EXPECT_EQ(receiptTotalText(ShareCardView(request, options)),
              QStringLiteral("\u2212$92,233,720,368,547,758.07"));
}

TEST(CardColours, AccentFollowsTheTemplate) {
    ShareRequest request = fixtures::fullRequest();
    // The sale, the milestone and the recap each get a colour of their own, so a card that takes
    // its accent from the wrong part is caught.
    request.milestone->colorHex = "#FF375F";
    request.recap.topAppColorHex = "#FFD60A";
    EXPECT_EQ(card(ShareTemplate::sale, ShareStyle::celebrate, false, request).accentHex(), "#0A84FF");
    EXPECT_EQ(card(ShareTemplate::milestone, ShareStyle::celebrate, false, request).accentHex(), "#FF375F");
    EXPECT_EQ(card(ShareTemplate::recap, ShareStyle::celebrate, false, request).accentHex(), "#FFD60A");
    // With no sale, no milestone and no colour for the top app, each template has nothing to take
    // an accent from and falls back to the same green.
    ShareRequest bare{QUuid::createUuid(), std::nullopt, std::nullopt, fixtures::recap(0),
                      ShareTemplate::recap};
    bare.recap.topAppColorHex.reset();
    for (const ShareTemplate t : allCases<ShareTemplate>())
        EXPECT_EQ(card(t, ShareStyle::celebrate, false, bare).accent(), QColor(0x30, 0xD1, 0x58));

    ShareRequest refund = fixtures::fullRequest();
    refund.sale = fixtures::refund();
    EXPECT_TRUE(card(ShareTemplate::sale, ShareStyle::bold, false, refund).showsNegativeSale());
    // A refund gives up the app's colour for a neutral grey.
    EXPECT_EQ(card(ShareTemplate::sale, ShareStyle::bold, false, refund).accent(),
              QColor::fromRgbF(0.55f, 0.55f, 0.55f));
    // The same refund behind the recap card is no negative sale.
    EXPECT_FALSE(card(ShareTemplate::recap, ShareStyle::bold, false, refund).showsNegativeSale());
}

TEST(CardColours, InkByStyleAndAppearance) {
    struct Case {
        ShareStyle style;
        bool dark;
        QColor ink;
    };
    // Celebrate and orchard change with the appearance, but not all styles do: bold keeps white
    // ink even in light mode, and the receipt keeps dark ink even in dark mode.
    for (const Case& c :
         {Case{ShareStyle::celebrate, false, QColor::fromRgbF(0.07f, 0.07f, 0.09f)},
          Case{ShareStyle::minimal, true, Qt::white}, Case{ShareStyle::bold, false, Qt::white},
          Case{ShareStyle::receipt, true, QColor::fromRgbF(0.11f, 0.11f, 0.12f)},
          Case{ShareStyle::orchard, false, QColor::fromRgbF(0.02f, 0.17f, 0.21f)},
          Case{ShareStyle::orchard, true, Qt::white}})
        EXPECT_EQ(card(ShareTemplate::sale, c.style, c.dark).ink(), c.ink)
            << storedText(c.style).toStdString();
    EXPECT_DOUBLE_EQ(card(ShareTemplate::sale, ShareStyle::celebrate).u(), 1);
}

TEST(CardColours, HueShiftWrapsAndLeavesGreyAlone) {
    const QColor red = QColor::fromHsvF(0.02f, 0.8f, 0.9f);
    // 0.02 - 0.06 is -0.04 and must come round to 0.96 on the colour circle; a hue below zero is
    // not valid in QColor. The tolerance allows for QColor storing its channels as rounded
    // integers.
    EXPECT_NEAR(shiftedHue(red, -0.06).hsvHueF(), 0.96, 1e-3);
    EXPECT_NEAR(shiftedHue(red, 0.035).hsvHueF(), 0.055, 1e-3);
    EXPECT_NEAR(shiftedHue(red, -0.06).hsvSaturationF(), 0.8, 1e-3);
    const QColor grey = QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    // Grey has no hue, which QColor reports as -1. Shifting that number would turn it into a real
    // hue, so the colour has to come back unchanged.
    EXPECT_EQ(shiftedHue(grey, 0.3), grey);
}

} // namespace
