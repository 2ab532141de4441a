/*
 * Pins the numbers of the island's card: frames and hit areas on a notched and a plain screen, the
 * confetti's origin, the texts and icons, and the painter that draws the card into an image. The
 * tests build an item from fixture sales, wrap it in a card and hand that to the geometry
 * functions or to the painter. Frames are in the coordinates of the panel, which is 720 wide and
 * 360 high. Tests that compare formatted amounts set the en_US locale first, since the text
 * depends on it.
 */
#include "alerts/islandcard.h"
#include "alerts/islandgeometry.h"
#include "alerts/salecardpainter.h"
#include "design/typography.h"
#include "model/countryflag.h"

#include "islandfixtures.h"
#include "support/currentlocale.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

const IslandGeometry notched = islandGeometry({0, 0, 1920, 1200}, {0, 0, 1920, 1200}, QSize(200, 32));
// The available area starts 24 below the screen's top, which gives a menuBarHeight of 24. The
// screen above has a notch of 200 × 32 instead.
const IslandGeometry plain = islandGeometry({0, 0, 1920, 1200}, {0, 24, 1920, 1176}, std::nullopt);

IslandCard cardOf(QList<IngestedSale> sales, std::optional<Milestone> milestone = std::nullopt) {
    return IslandCard(fixtureIslandItem(std::move(sales), std::move(milestone)));
}

} // namespace

// An open island is the card plus a shoulder of one radius on both sides, below the notch: 380 + 2
// × 28 = 436 wide and 32 + 88 = 120 high for a sale, 420 + 56 = 476 and 32 + 128 = 160 for a
// milestone. Collapsed it is the notch with shoulders of 10: 200 + 20 = 220. A card without an
// item must still give the collapsed frame.
TEST(IslandCard, NotchFramesForEachPhase) {
    const IslandCard sale = cardOf({fixtureIslandSale("Atlas", 900)});
    const IslandCard milestone =
        cardOf({fixtureIslandSale("Atlas", 900)}, Milestone{Milestone::Goal{"Rent"}});
    struct Case {
        const char* name;
        bool expanded;
        IslandCard card;
        QSizeF size;
        double radius;
    };
    const Case cases[] = {
        {"collapsed", false, sale, {220, 32}, 10},
        {"expanded sale", true, sale, {436, 120}, 28},
        {"expanded milestone", true, milestone, {476, 160}, 28},
        {"collapsed without an item", false, IslandCard(), {220, 32}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotchIslandFrame frame = notchIslandFrame(c.expanded, notched.notchSize, c.card);
        EXPECT_EQ(frame.rect.size(), c.size);
        EXPECT_EQ(frame.rect.top(), 0);
        EXPECT_EQ(frame.rect.center().x(), 360) << "centred in the panel";
        EXPECT_EQ(frame.radius, c.radius);
    }
}

TEST(IslandCard, FloatingCardSlidesFromAboveTheScreen) {
    const IslandCard sale = cardOf({fixtureIslandSale("Atlas", 900)});
    // Centred in the panel, (720 - 380) / 2 = 170, and 8 below the menu bar, 24 + 8 = 32.
    EXPECT_EQ(floatingCardFrame(true, false, plain.menuBarHeight, sale), QRectF(170, 32, 380, 88));
    // Collapsed, the card is out of sight: 88 high with its top at -108, its lower edge is 20
    // above the panel. With reduced motion, the second argument, it keeps its open place.
    EXPECT_EQ(floatingCardFrame(false, false, plain.menuBarHeight, sale).top(), -108);
    EXPECT_EQ(floatingCardFrame(false, true, plain.menuBarHeight, sale).top(), 32) << "fades in place";
    EXPECT_EQ(islandHitFrame(plain, sale), QRectF(170, 32, 380, 88));
    // The hit area is wider on a notched screen and starts at the top edge: (720 - 436) / 2 = 142.
    EXPECT_EQ(islandHitFrame(notched, sale), QRectF(142, 0, 436, 120)) << "shoulders included";
}

TEST(IslandCard, ConfettiOriginIsEighteenAboveTheBottomOfTheOpenIsland) {
    const IslandCard sale = cardOf({fixtureIslandSale("Atlas", 900)});
    const IslandCard milestone =
        cardOf({fixtureIslandSale("Atlas", 900)}, Milestone{Milestone::RecordDay{{90000, "USD"}}});
    // Without a geometry there is a fixed origin. Otherwise y is a fraction of the panel's height:
    // 32 + 88 - 18 = 102, so 102 / 360 for a sale under the notch. The plain screen gives 102 as
    // well, from 24 + 8 + 88 - 18.
    EXPECT_EQ(islandConfettiOrigin(std::nullopt, sale), QPointF(0.5, 0.4));
    EXPECT_DOUBLE_EQ(islandConfettiOrigin(notched, sale).y(), (32 + 88 - 18) / 360.0);
    EXPECT_DOUBLE_EQ(islandConfettiOrigin(notched, milestone).y(), (32 + 128 - 18) / 360.0);
    EXPECT_DOUBLE_EQ(islandConfettiOrigin(plain, sale).y(), (24 + 8 + 88 - 18) / 360.0);
}

TEST(IslandCard, PresentationOfTheItem) {
    CurrentLocale english("en_US");
    const IslandCard empty;
    EXPECT_EQ(empty.width(), 380);
    EXPECT_EQ(empty.accent(), QColor("#30D158"));

    const IslandCard refund = cardOf({fixtureIslandSale("Atlas", -499, SaleKind::refund)});
    EXPECT_TRUE(refund.reversal());
    // The arguments of headline() are whether the amount is revealed and whether privacy is on.
    // Before the reveal even a refund shows a positive zero.
    EXPECT_EQ(refund.headline(true, false), "-$4.99");
    EXPECT_EQ(refund.headline(false, false), "+$0.00") << "the zero placeholder";
    EXPECT_EQ(refund.flag(), QString("🇩🇪"));

    // Five sales of four apps. The two of A count as one app, and the fourth app, D, appears
    // neither among the icons nor in the subtitle, though its sale is in the count and the total:
    // 5 × 100 cents = $5.00.
    const IslandCard merged =
        cardOf({fixtureIslandSale("A", 100), fixtureIslandSale("B", 100), fixtureIslandSale("A", 100),
                fixtureIslandSale("C", 100), fixtureIslandSale("D", 100)});
    EXPECT_FALSE(merged.reversal());
    EXPECT_FALSE(merged.flag()) << "several sales show no flag";
    QStringList names;
    QList<QPointF> offsets;
    for (const IslandCardIcon& icon : merged.icons()) {
        names.append(icon.name);
        offsets.append(icon.offset);
        EXPECT_EQ(icon.size, 34);
    }
    EXPECT_EQ(names, QStringList({"A", "B", "C"}));
    // Each further icon moves 9 right and 3 up.
    EXPECT_EQ(offsets, QList<QPointF>({{0, 0}, {9, -3}, {18, -6}}));
    EXPECT_EQ(merged.headline(true, false), "+$5.00");
    EXPECT_EQ(merged.subtitle(), "5 sales · A, B, C");
    EXPECT_EQ(merged.confettiCount(), 56);

    const IslandCard goal =
        cardOf({fixtureIslandSale("Atlas", 900)}, Milestone{Milestone::Goal{"Rent paid"}});
    EXPECT_EQ(goal.width(), 420);
    EXPECT_EQ(goal.extraHeight(), 128);
    EXPECT_EQ(goal.confettiCount(), 120);
    EXPECT_EQ(goal.confettiPalette().size(), 9);
    EXPECT_EQ(goal.badge(), std::pair(QString("Rent paid"), QString("flag.pattern.checkered.2.crossed")));

    // The first sale of the day is a milestone of the item but gets no milestone card: no badge,
    // and 6 confetti colours where the goal has 9.
    const IslandCard firstOfDay =
        cardOf({fixtureIslandSale("Atlas", 900)}, Milestone{Milestone::FirstSaleOfDay{}});
    EXPECT_FALSE(firstOfDay.milestoneCard());
    EXPECT_FALSE(firstOfDay.badge());
    EXPECT_EQ(firstOfDay.confettiPalette().size(), 6);
}

TEST(IslandCard, PrivacyMasksDigitsButNotWords) {
    CurrentLocale english("en_US");
    EXPECT_EQ(cardOf({fixtureIslandSale("Atlas", 1999)}).headline(true, true), "+$•••");
    // The placeholder before the reveal is masked too, so the text does not change when the amount
    // is revealed.
    EXPECT_EQ(cardOf({fixtureIslandSale("Atlas", 1999)}).headline(false, true), "+$•••");
    EXPECT_EQ(cardOf({fixtureIslandSale("Atlas", 0, SaleKind::trialStarted)}).headline(true, true), "Trial");
    // The name is passed on verbatim, markup characters included, so whatever shows the subtitle
    // must treat it as plain text.
    EXPECT_EQ(cardOf({fixtureIslandSale("<b>x</b>", 1999)}).subtitle(), "<b>x</b> · New purchase");
}

TEST(SaleCardPainter, DigitsRollUpFromZero) {
    CurrentLocale english("en_US");
    const SaleCardPainter sale(cardOf({fixtureIslandSale("Atlas", 2000)}));
    EXPECT_EQ(sale.headline({.revealed = false}), "+$0.00");
    // Half of the roll shows half of the amount: 0.5 × 2000 cents = $10.00. With privacy on, the
    // digits stay masked during the roll.
    EXPECT_EQ(sale.headline({.revealed = true, .rollProgress = 0.5}), "+$10.00");
    EXPECT_EQ(sale.headline({.revealed = true, .rollProgress = 1}), "+$20.00");
    EXPECT_EQ(sale.headline({.revealed = true, .privacy = true, .rollProgress = 0.5}), "+$•••");
    const SaleCardPainter trial(cardOf({fixtureIslandSale("Atlas", 0, SaleKind::trialStarted)}));
    EXPECT_EQ(trial.headline({.revealed = true, .rollProgress = 0.5}), "Trial") << "words do not roll";
}

TEST(SaleCardPainter, RendersTheRevealedCardIntoAnImage) {
    CurrentLocale english("en_US");
    const SaleCardPainter painter(cardOf({fixtureIslandSale("Atlas", 1999)}));
    // The size is in logical units and the last argument is the scale: 380 × 88 at 2 makes 760 ×
    // 176 pixels. Positions read from the image below are therefore doubled.
    const QImage image = painter.render(QSizeF(380, 88), {}, {QColor("#1C1C1E")}, 2);
    ASSERT_EQ(image.size(), QSize(760, 176));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0) << "outside the rounded corner";
    EXPECT_EQ(image.pixel(380, 170), QColor("#1C1C1E").rgba()) << "the background below the text";
    // The icon tile sits at the left of the content.
    const QColor icon = image.pixelColor(2 * (22 + 22), 88);
    // The tile is 44 wide and starts at 22, so its middle is at 44, pixel 88. The fixture picks
    // the colour by app name, and its palette also holds colours with more red than blue: another
    // name may fail here.
    EXPECT_GT(icon.blue(), icon.red());
    const QString dir = screenshotDir();
    EXPECT_TRUE(image.save(dir + "/island-card-image.png"));
}

TEST(SaleCardPainter, LongAmountsShrinkToSixtyPercentBeforeEliding) {
    CurrentLocale english("en_US");
    struct Case {
        const char* name;
        qint64 minor;
        QString currency;
        std::optional<QString> country;
        // Width shared by the icon tile, the flag and the headline.
        double contentWidth;
        bool elided;
    };
    // 356 is the notification image's content; the island's card is narrower.
    const Case cases[] = {
        {"rupiah in the notification", 150'000'000, "IDR", std::nullopt, 356, false},
        {"rupiah with a flag on the island", 150'000'000, "IDR", "ID", 290, false},
        {"dinar with three decimals and a flag", 1'234'567'891, "KWD", "KW", 290, false},
        {"yen without decimals", 150'000'000'000, "JPY", std::nullopt, 260, false},
        {"rupiah too long even at 60 %", 150'000'000'000'000, "IDR", "ID", 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IngestedSale sale = fixtureIslandSale("Atlas", c.minor);
        // Just appAmount gets the case's currency; amount and baseAmount keep the fixture's
        // dollars.
        sale.appAmount = Money{c.minor, c.currency};
        sale.country = c.country;
        const SaleCardPainter painter(cardOf({sale}));
        const SaleCardPainter::FittedHeadline fit = painter.fitHeadline(c.contentWidth, {}, 1);
        const QString full = painter.headline({});
        // The font may shrink from 30 to 18 pixels, which is 60 %. Text is cut only once that
        // floor is reached.
        EXPECT_GE(fit.font.pixelSize(), 18) << "pixels, as the design's fonts are set";
        EXPECT_LE(fit.font.pixelSize(), 30);
        const double flagWidth = c.country ? QFontMetricsF(Typography::font(22, QFont::Normal))
                                                     .horizontalAdvance(*countryFlag(*c.country)) +
                                                 12
                                           : 0;
        // What is left beside the tile of 44 and its gap of 12, and beside the flag with its own
        // gap of 12 if there is one. Without a flag, 356 leaves 300.
        const double textWidth = c.contentWidth - 44 - 12 - flagWidth;
        // Half a pixel of tolerance for fractional text widths.
        EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(fit.text), textWidth + 0.5);
        if (c.elided) {
            EXPECT_EQ(fit.font.pixelSize(), 18);
            // U+2026 is the single ellipsis character, not three dots.
            EXPECT_TRUE(fit.text.endsWith(QChar(0x2026))) << fit.text.toStdString();
        } else {
            EXPECT_EQ(fit.text, full);
        }
    }
}
