/*
 * Checks the onboarding artwork by geometry and by pixels. The wallpaper's hills are tested as
 * painter paths, while the mark and the backdrop are painted onto a transparent image whose pixels
 * are then read back. The icon goes the other way: its PNG bytes are decoded into an image first.
 * The backdrop test switches the shared theme and sets it back to light before its first check.
 */
#include "design/theme.h"
#include "onboarding/brandmark.h"
#include "onboarding/herodemoview.h"
#include "onboarding/lagoonwallpaper.h"
#include "onboarding/onboardingbackdrop.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The fill is needed because a new QImage holds uninitialised memory, and the alpha checks rely on
// untouched pixels reading 0.
QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(LagoonWallpaper, HillsMeetTheEdgesInProportion) {
    // Where each hill's top edge crosses the left and right borders, as fractions of the height.
    const struct {
        const char* name;
        QPainterPath (*hill)(const QSizeF&);
        double left, right;
    } hills[] = {{"back", &LagoonWallpaper::backHill, 196, 173.6},
                 {"front", &LagoonWallpaper::frontHill, 240.8, 218.4}};
    for (const QSizeF size : {QSizeF(580, 280), QSizeF(1160, 560), QSizeF(145, 70)}) {
        // The hill heights in the table belong to a frame 280 high, so 196 becomes 392 in the
        // frame 560 high and 49 in the one 70 high.
        const double scale = size.height() / 280;
        for (const auto& h : hills) {
            const QPainterPath path = h.hill(size);
            // Sampling just inside the borders avoids points on the outline itself, where
            // contains() could go either way.
            const double edge = 0.05 * scale;
            for (const auto& [x, y] :
                 {std::pair{edge, h.left * scale}, {size.width() - edge, h.right * scale}}) {
                // Filled half a unit below and empty half a unit above: together they pin the
                // crossing to within half a unit.
                EXPECT_TRUE(path.contains(QPointF(x, y + 0.5 * scale)))
                    << h.name << " " << x << " in " << size.width();
                EXPECT_FALSE(path.contains(QPointF(x, y - 0.5 * scale)))
                    << h.name << " " << x << " in " << size.width();
            }
            EXPECT_TRUE(path.contains(QPointF(size.width() / 2, size.height() - 0.5)));
        }
    }
}

TEST(BrandMark, ArtworkSquareFillsTheFrame) {
    // A square of 82.29 centred on 36 runs about 5.14 past the 72 frame on each side.
    const QRectF icon = BrandMark::iconRect(72);
    EXPECT_NEAR(icon.width(), 82.29, 0.005);
    EXPECT_NEAR(icon.center().x(), 36, 1e-9);
    EXPECT_NEAR(icon.center().y(), 36, 1e-9);

    // The mark at (20, 20, 72 × 72): the tile's straight edges touch the frame, its margin stays outside.
    QImage image = transparentImage(112, 112);
    QPainter painter(&image);
    BrandMark::paintArtwork(&painter, QRectF(20, 20, 72, 72));
    painter.end();
    // The frame covers pixels 20 to 91, so 21 and 90 lie within it and 18 and 93 beyond it. (22,
    // 22) is inside the frame but cut off by the rounded corner.
    const QPoint inside[] = {{21, 56}, {90, 56}, {56, 21}, {56, 90}};
    const QPoint outside[] = {{18, 56}, {93, 56}, {56, 18}, {56, 93}, {22, 22}};
    for (const QPoint p : inside)
        EXPECT_EQ(qAlpha(image.pixel(p)), 255) << p.x() << "," << p.y();
    for (const QPoint p : outside)
        EXPECT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
}

TEST(HeroDemoView, IconIsTheArtworkSquareAsAPng) {
    const std::optional<QByteArray>& png = HeroDemoView::demoIconPNG();
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    const QImage icon = QImage::fromData(*png, "PNG");
    ASSERT_EQ(icon.size(), QSize(176, 176));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (const QPoint p : {QPoint(0, 88), QPoint(175, 88), QPoint(88, 0), QPoint(88, 175)})
        EXPECT_EQ(qAlpha(icon.pixel(p)), 255) << p.x() << "," << p.y();
    // The tile's rounded corner.
    EXPECT_EQ(qAlpha(icon.pixel(2, 2)), 0);
    // A second call must return the same object, not merely equal bytes.
    EXPECT_EQ(&HeroDemoView::demoIconPNG(), &png);
}

TEST(OnboardingBackdrop, GlowsFollowTheAppearance) {
    Theme& theme = *Theme::instance();
    theme.setDark(false);
    const OnboardingBackdrop::Layers light = OnboardingBackdrop::layers(theme);
    theme.setDark(true);
    const OnboardingBackdrop::Layers dark = OnboardingBackdrop::layers(theme);
    theme.setDark(false);
    EXPECT_DOUBLE_EQ(light.tealOpacity, 0.22);
    EXPECT_DOUBLE_EQ(light.goldOpacity, 0.12);
    EXPECT_DOUBLE_EQ(dark.tealOpacity, 0.30);
    EXPECT_DOUBLE_EQ(dark.goldOpacity, 0.10);
    EXPECT_LT(dark.window.lightnessF(), light.window.lightnessF());

    // Teal from the top-leading corner, gold from the bottom-trailing one, mirrored right to left.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QImage image = transparentImage(800, 600);
        QPainter painter(&image);
        OnboardingBackdrop::paintBackdrop(&painter, image.size(), dark, direction);
        painter.end();
        const bool ltr = direction == Qt::LeftToRight;
        const QColor leading = image.pixelColor(ltr ? 0 : 799, 0);
        const QColor trailing = image.pixelColor(ltr ? 799 : 0, 599);
        EXPECT_GT(leading.blue(), leading.red()) << ltr;
        EXPECT_GT(trailing.red(), trailing.blue()) << ltr;
        // The image started transparent, so full alpha shows that the backdrop itself is opaque
        // here.
        EXPECT_EQ(leading.alpha(), 255);
    }
}

} // namespace
