/*
 * Draws labels with TrayIconPainter and judges the pixels: against stored images, by where the
 * white figure ends, and by the sizes the finished icon offers. The labels are written out by
 * hand, so these tests depend on the painter and not on how a label is made. A change meant to
 * alter the drawing needs the stored images rewritten, while the fit inside the tile is measured
 * anew on each run.
 */
#include "tray/menubarlabel.h"
#include "tray/trayiconpainter.h"

#include "support/imagedifference.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The source directory comes from the environment, as the test may run from any build directory.
QString goldenDir() {
    return qEnvironmentVariable("PENNYLOFT_SOURCE_DIR") + QStringLiteral("/tests/tray/golden");
}

// The columns of the image that hold a white pixel.
std::pair<int, int> whiteColumns(const QImage& image) {
    // With no white pixel the result is {width, -1}, so first is greater than last; the fit test
    // uses that to tell that nothing was drawn.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 240 && qGreen(image.pixel(x, y)) > 240) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The table below holds references to these labels, so they have to outlive it.
const MenuBarLabel total{
    .symbol = "", .text = "$1,234.50", .compactText = "$1.2K", .tone = MenuBarLabel::Tone::plain};
const MenuBarLabel symbolOnly{
    .symbol = "chart.line.uptrend.xyaxis", .text = "", .compactText = "", .tone = MenuBarLabel::Tone::plain};
const MenuBarLabel saleFlash{.symbol = "arrow.up.forward.circle.fill",
                             .text = "+$4.99",
                             .compactText = "+$5",
                             .tone = MenuBarLabel::Tone::sale};
const MenuBarLabel refundFlash{.symbol = "arrow.uturn.backward.circle.fill",
                               .text = "-$4.99",
                               .compactText = "-$5",
                               .tone = MenuBarLabel::Tone::reversal};
const MenuBarLabel masked{
    .symbol = "", .text = "$••• · 7", .compactText = "$•••", .tone = MenuBarLabel::Tone::plain};

} // namespace

// Against reviewed images; PENNYLOFT_UPDATE_GOLDEN=1 rewrites them.
TEST(TrayIconPainter, GoldenImages) {
    struct Case {
        const char* name;
        const MenuBarLabel& label;
        // Size is in logical pixels and ratio multiplies it: 32 at ratio 2 has to give an image of
        // 64 by 64.
        int size;
        qreal ratio;
    };
    const Case cases[] = {
        {"total-16", total, 16, 1},      {"total-32x2", total, 32, 2},      {"symbol-22", symbolOnly, 22, 1},
        {"sale-24x2", saleFlash, 24, 2}, {"refund-48", refundFlash, 48, 1}, {"privacy-64", masked, 64, 1},
    };
    const bool update = qEnvironmentVariableIntValue("PENNYLOFT_UPDATE_GOLDEN") == 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = TrayIconPainter::image(c.label, c.size, c.ratio);
        ASSERT_EQ(image.size(), QSize(c.size, c.size) * c.ratio);
        const QString path = goldenDir() + "/" + c.name + ".png";
        // In update mode the row is saved and left without a comparison, so such a run says
        // nothing about whether the drawing was right.
        if (update) {
            QDir().mkpath(goldenDir());
            ASSERT_TRUE(image.save(path));
            continue;
        }
        const QImage golden(path);
        ASSERT_FALSE(golden.isNull()) << path.toStdString();
        // Checked first, as a comparison pixel by pixel needs images of equal size.
        ASSERT_EQ(golden.size(), image.size());
        // Both are brought to one format, since a loaded PNG need not have the painter's. A
        // difference of up to 2 is let through.
        EXPECT_LE(largestDifference(golden.convertToFormat(QImage::Format_ARGB32),
                                    image.convertToFormat(QImage::Format_ARGB32)),
                  2);
    }
}

TEST(TrayIconPainter, TheWholeFigureFitsInsideTheTileAtEverySize) {
    // A long amount, whose compact form $1.2M is still short enough for a tile.
    const MenuBarLabel wide{
        .symbol = "", .text = "$1,234,567.00", .compactText = "$1.2M", .tone = MenuBarLabel::Tone::plain};
    for (const int size : TrayIconPainter::sizes) {
        SCOPED_TRACE(size);
        const QImage image = TrayIconPainter::image(wide, size, 2);
        // The corner is fully transparent, while the middle of the second row is already opaque:
        // the tile is rounded but leaves no wide margin.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corners";
        const int centre = image.width() / 2;
        EXPECT_EQ(qAlpha(image.pixel(centre, 1)), 255) << "the tile reaches the edge";
        const auto [first, last] = whiteColumns(image);
        ASSERT_LE(first, last) << "the figure is drawn";
        // At least one column stays free on either side. For size 16 at ratio 2 the image has 32
        // columns, so white may lie in columns 1 to 30.
        EXPECT_GE(first, 1);
        EXPECT_LE(last, image.width() - 2);
    }
}

TEST(TrayIconPainter, IconHoldsEverySizeAtBothRatios) {
    const QIcon icon = TrayIconPainter::icon(total);
    for (const int size : TrayIconPainter::sizes) {
        const QPixmap single = icon.pixmap(QSize(size, size), 1.0);
        EXPECT_EQ(single.size(), QSize(size, size));
        // QIcon doesn't enlarge a stored pixmap, so a size missing at ratio 2 would come back too
        // small; 22 has to give 44 by 44.
        const QPixmap doubled = icon.pixmap(QSize(size, size), 2.0);
        EXPECT_EQ(doubled.size(), QSize(size, size) * 2);
    }
}
