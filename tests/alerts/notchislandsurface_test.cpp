/*
 * Checks the drawing behind the notch island at three levels: the outline as exact path points,
 * the fade and grain as plain numbers, and the finished surface as pixels against stored images.
 * The tests share no state. The image test depends on PENNYLOFT_SOURCE_DIR to find its files and
 * can rewrite them instead of comparing.
 */
#include "alerts/islandgrain.h"
#include "alerts/notchislandshape.h"
#include "alerts/notchislandsurface.h"
#include "support/imagedifference.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The path's points in order: moveTo, then each curve's two control points and its end, each line's end.
QList<QPointF> pointsOf(const QPainterPath& path) {
    QList<QPointF> points;
    // A curve takes up three elements and a line one, which is what the fixed indexes in the tests
    // rely on.
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));
    return points;
}

QString goldenDir() {
    // With the variable unset this becomes an absolute path from the root, and the golden images
    // are not found.
    return qEnvironmentVariable("PENNYLOFT_SOURCE_DIR") + QStringLiteral("/tests/alerts/golden");
}

} // namespace

TEST(NotchIslandShape, ShouldersBodyAndCorners) {
    const QPainterPath path = notchIslandShape(QRectF(0, 0, 456, 122), 28);
    const QList<QPointF> points = pointsOf(path);
    // A start, then four curves with three lines between them: 1 + 4 × 3 + 3 = 16. Closing the
    // path may add more.
    ASSERT_GE(points.size(), 16);
    EXPECT_EQ(points[0], QPointF(0, 0)) << "the top edge reaches the full width";
    // The shoulders take 28 from each side, so the body runs from 28 to 456 - 28 = 428 and the
    // bottom corners begin at 122 - 28 = 94.
    EXPECT_EQ(points[3], QPointF(28, 28)) << "left shoulder ends on the body";
    EXPECT_EQ(points[4], QPointF(28, 94));
    EXPECT_EQ(points[7], QPointF(56, 122)) << "bottom-left corner of radius 28";
    EXPECT_EQ(points[8], QPointF(400, 122));
    EXPECT_EQ(points[11], QPointF(428, 94));
    EXPECT_EQ(points[12], QPointF(428, 28));
    EXPECT_EQ(points[15], QPointF(456, 0));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 456, 122));
    EXPECT_TRUE(path.contains(QPointF(228, 121)));
    EXPECT_FALSE(path.contains(QPointF(10, 60))) << "beside the body, below the shoulder";
    // The corner's centre is (56, 94). This point is 26 away in both directions, about 36.8 in all
    // and more than the radius of 28.
    EXPECT_FALSE(path.contains(QPointF(30, 120))) << "outside the rounded corner";
}

TEST(NotchIslandShape, RadiusIsClampedAndZeroIsARectangle) {
    const QPainterPath narrowPath = notchIslandShape(QRectF(0, 0, 20, 30), 28);
    const QList<QPointF> narrow = pointsOf(narrowPath);
    // Two shoulders and two corners share the width, so the radius can be at most 20 / 4 = 5. The
    // body is then 10 wide, from 5 to 15, with no flat part at the bottom.
    EXPECT_EQ(narrow[3], QPointF(5, 5)) << "a quarter of the width";
    EXPECT_TRUE(narrow.contains(QPointF(15, 5)));
    EXPECT_EQ(narrow.last(), QPointF(0, 0)) << "closed";
    EXPECT_EQ(narrowPath.boundingRect(), QRectF(0, 0, 20, 30));
    EXPECT_TRUE(narrowPath.contains(QPointF(10, 29)));
    EXPECT_FALSE(narrowPath.contains(QPointF(2, 15)));

    const QPainterPath square = notchIslandShape(QRectF(0, 0, 100, 40), 0);
    EXPECT_EQ(square.boundingRect(), QRectF(0, 0, 100, 40));
    QPainterPath rectangle;
    rectangle.addRect(0, 0, 100, 40);
    // Subtracting each from the other compares the areas, whatever points the path is made of. A
    // negative radius gives the same points as zero.
    EXPECT_EQ(square.subtracted(rectangle).isEmpty(), true);
    EXPECT_EQ(rectangle.subtracted(square).isEmpty(), true);
    EXPECT_EQ(pointsOf(notchIslandShape(QRectF(0, 0, 100, 40), -5)), pointsOf(square));
}

TEST(NotchIslandSurface, FadeStops) {
    // The stops are fractions of the height: 38 / 120, which is 6 below the notch, and 60 / 120.
    const auto [clear, opaque] = NotchIslandSurface::fadeStops(32, 120);
    EXPECT_DOUBLE_EQ(clear * 120, 38);
    EXPECT_DOUBLE_EQ(opaque * 120, 60);
    // With no room below the notch, 38 / 32 would pass the end and is held at 1; the second stop
    // is kept just behind it.
    const auto [shortClear, shortOpaque] = NotchIslandSurface::fadeStops(32, 32);
    EXPECT_EQ(shortClear, 1);
    EXPECT_DOUBLE_EQ(shortOpaque, 1.001) << "the stops never meet";
}

TEST(IslandGrain, DeterministicDots) {
    const QList<GrainDot> dots = islandGrainDots(QSizeF(400, 100));
    // A fixed count catches a change in density that a comparison of two runs would not.
    EXPECT_EQ(dots.size(), 1538);
    const QList<GrainDot> again = islandGrainDots(QSizeF(400, 100));
    ASSERT_EQ(again.size(), dots.size());
    for (qsizetype i = 0; i < dots.size(); ++i) {
        EXPECT_EQ(dots[i].position, again[i].position);
        EXPECT_EQ(dots[i].opacity, again[i].opacity);
        EXPECT_GE(dots[i].opacity, 0.02);
        EXPECT_LE(dots[i].opacity, 0.07);
        // Stops at the first dot outside, so one mistake does not report hundreds of failures.
        ASSERT_TRUE(QRectF(0, 0, 400, 100).contains(dots[i].position));
    }
    EXPECT_TRUE(islandGrainDots(QSizeF(5, 5)).isEmpty());
    EXPECT_EQ(islandGrainImage(QSizeF(400, 100), 2), islandGrainImage(QSizeF(400, 100), 2));
}

// The surface at its expanded size against reviewed images; PENNYLOFT_UPDATE_GOLDEN=1 rewrites them.
TEST(NotchIslandSurface, GoldenImages) {
    struct Case {
        const char* name;
        NotchIslandSurface::Style style;
    };
    const Case cases[] = {
        {"surface-glow0", {.radius = 28, .notchHeight = 32, .accent = QColor("#0A84FF"), .glow = 0}},
        {"surface-glow1", {.radius = 28, .notchHeight = 32, .accent = QColor("#0A84FF"), .glow = 1}},
        {"surface-contrast",
         {.radius = 28, .notchHeight = 32, .accent = QColor("#0A84FF"), .glow = 1, .highContrast = true}},
    };
    const bool update = qEnvironmentVariableIntValue("PENNYLOFT_UPDATE_GOLDEN") == 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 984 by 240 pixels. Of the 492 units, 56 are shoulders, which leaves a body of 436.
        QImage image(QSize(492, 120) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // A new QImage holds arbitrary data, and the area beside the body must stay transparent.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved or read.
            QPainter painter(&image);
            NotchIslandSurface::paintSurface(&painter, QSizeF(492, 120), c.style, 2);
        }
        const QString path = goldenDir() + "/" + c.name + ".png";
        if (update) {
            QDir().mkpath(goldenDir());
            ASSERT_TRUE(image.save(path));
            // An update run compares nothing.
            continue;
        }
        const QImage golden(path);
        ASSERT_FALSE(golden.isNull()) << path.toStdString();
        ASSERT_EQ(golden.size(), image.size());
        // Both are brought to one format first. A difference of up to 2 allows for rounding.
        EXPECT_LE(largestDifference(golden.convertToFormat(QImage::Format_ARGB32),
                                    image.convertToFormat(QImage::Format_ARGB32)),
                  2);
        // In units this is (5, 100), left of the body that starts at 28. The next pixel is (246,
        // 10), the middle of the notch's height range.
        EXPECT_EQ(qAlpha(image.pixel(10, 200)), 0) << "nothing beside the body";
        EXPECT_EQ(image.pixel(492, 20), qRgba(0, 0, 0, 255)) << "black at the notch";
    }
}
