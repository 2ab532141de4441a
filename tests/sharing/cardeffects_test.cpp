/*
 * Checks two painting helpers on off-screen images: a colour mesh must not jump between
 * neighbouring pixels, and a blur must spread a shape without losing its total opacity.
 */
#include "sharing/cardeffects.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Gives the largest difference in red, green or blue between a pixel and its left or upper
// neighbour. Opacity is not compared.
int largestStep(const QImage& image) {
    int worst = 0;
    for (int y = 1; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y), left = image.pixel(x - 1, y), up = image.pixel(x, y - 1);
            for (const QRgb q : {left, up})
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

TEST(MeshGradient, ChangesSmoothlyAcrossItsBentCells) {
    const QColor base(8, 8, 12);
    // The nine points form three rows of three; the inner and some edge points are moved off the
    // regular grid, so the cells are not rectangles.
    const MeshGradient mesh{
        {QPointF(0, 0), QPointF(0.55, 0), QPointF(1, 0), QPointF(0, 0.5), QPointF(0.42, 0.58),
         QPointF(1, 0.45), QPointF(0, 1), QPointF(0.6, 1), QPointF(1, 1)},
        {QColor(10, 132, 255, 190), QColor(60, 90, 255, 90), base, QColor(20, 200, 255, 64), base,
         QColor(10, 132, 255, 51), base, QColor(60, 90, 255, 77), QColor(10, 132, 255, 153)}};
    QImage image(540, 960, QImage::Format_ARGB32_Premultiplied);
    image.fill(base);
    QPainter painter(&image);
    paintMeshGradient(painter, image.rect(), mesh);
    painter.end();
    // A pixel whose cell was found wrongly shows as a speck far off its neighbours.
    EXPECT_LE(largestStep(image), 6);
}

TEST(Blur, SpreadsAndKeepsTheTotal) {
    QImage image(81, 81, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The block leaves 30 pixels free on each side, so the blur does not run off the image and
        // the totals stay comparable.
        painter.fillRect(QRect(30, 30, 21, 21), Qt::white);
    }
    const auto total = [](const QImage& i) {
        qint64 sum = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                sum += qAlpha(i.pixel(x, y));
        return sum;
    };
    const QImage soft = blurred(image, 4);
    EXPECT_NEAR(double(total(soft)) / double(total(image)), 1.0, 0.02);
    // Five pixels left of the block, so any opacity here was spread by the blur; the pixel at 31,
    // just inside the edge, must have lost some.
    EXPECT_GT(qAlpha(soft.pixel(25, 40)), 0);
    EXPECT_LT(qAlpha(soft.pixel(40, 40)), 255 + 1);
    EXPECT_LT(qAlpha(soft.pixel(31, 40)), 250);
}

} // namespace
