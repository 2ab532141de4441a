#include "design/symbolicon.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int cell = 64;

// The symbol in black on a clear square, with 8 pixels of margin.
QImage drawn(const QString& name) {
    QImage image(cell, cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolIcon::paintSymbol(&painter, name, QRectF(8, 8, cell - 16, cell - 16), Qt::black);
    return image;
}

bool inked(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 128;
}

double coverage(const QImage& image) {
    int covered = 0;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            covered += inked(image, x, y);
    return double(covered) / (cell * cell);
}

} // namespace

// "All time" is a figure of eight on its side: ink where the loops cross, empty loops either side, and
// wider than tall; the check of a finished step sits in a filled disc.
TEST(Symbols, StandForWhatTheyName) {
    const QImage infinity = drawn("infinity");
    const int middle = cell / 2;
    EXPECT_TRUE(inked(infinity, middle, middle));
    EXPECT_FALSE(inked(infinity, middle - 12, middle));
    EXPECT_FALSE(inked(infinity, middle + 12, middle));
    int top = cell, bottom = 0, left = cell, right = 0;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            if (inked(infinity, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(right - left, 1.8 * (bottom - top));

    const QImage check = drawn("checkmark.circle.fill");
    EXPECT_GT(coverage(check), 0.35) << "a filled disc, not a bare check";
    EXPECT_TRUE(inked(check, 12, middle)) << "the disc reaches the left edge";

    QImage strip(cell * 2, cell, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    painter.drawImage(0, 0, infinity);
    painter.drawImage(cell, 0, check);
    painter.end();
    EXPECT_TRUE(strip.save(QDir(screenshotDir()).filePath("design-symbols.png")));
}
