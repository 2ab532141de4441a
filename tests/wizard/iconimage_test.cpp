/*
 * Checks how icon bytes become a dominant colour, an upright thumbnail and a small PNG, and which
 * bytes are refused. The images are drawn in memory and encoded by the helpers, so their colours
 * and sizes are known. One PNG is assembled by hand to claim a size that an encoder would have to
 * fill. The last test runs the colour clustering alone on plain colour values.
 */
#include "wizard/iconimage.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format, QImageIOHandler::Transformations turn = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // For a JPEG the turn is stored as orientation metadata while the pixels stay as given, so the
    // reader has to apply it.
    writer.setTransformation(turn);
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray png(const QImage& image) {
    return encoded(image, "PNG");
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        // The term 0 - (crc & 1) has all bits set when the low bit is 1 and is zero otherwise, so
        // the constant is mixed in only when a set bit is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header claims a size its few bytes of data never fill.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // A PNG chunk's checksum covers its type and data but not its length, so the type is part of
    // this array and the length is written separately.
    QByteArray ihdr("IHDR");
    const auto append32 = [](QByteArray& bytes, quint32 value) {
        // PNG stores its integers with the most significant byte first.
        const quint32 big = qToBigEndian(value);
        bytes.append(reinterpret_cast<const char*>(&big), 4);
    };
    append32(ihdr, width);
    append32(ihdr, height);
    // The explicit length matters: the literal contains zero bytes, which would otherwise end it
    // early.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone: 4 bytes of width, 4 of height and 5 more make 13.
    append32(bytes, 13);
    bytes += ihdr;
    append32(bytes, crc32(ihdr));
    bytes += QByteArray(64, '\0');
    return bytes;
}

TEST(IconImage, NoColourForThese) {
    QImage halfTransparent = filled(32, 32, QColor(255, 0, 0, 127));
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                           "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Alpha 127 is just too transparent, as alpha 128 gives a colour in the next test. The
    // truncated file keeps its signature and header, 33 bytes, but no whole chunk after them. At
    // four bytes a pixel the claimed square would need 40 GB, so it has to be refused before
    // memory is set aside for it.
    const QList<Case> cases = {
        {"transparent", png(filled(32, 32, Qt::transparent))},
        {"alpha 127", png(halfTransparent)},
        {"near black", png(filled(32, 32, QColor(20, 25, 30)))},
        {"white", png(filled(32, 32, Qt::white))},
        {"svg", svg},
        {"truncated", png(filled(64, 64, Qt::red)).left(40)},
        {"not an image", "hello"},
        {"claims 100,000 square", pngClaiming(100'000, 100'000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dominantColorHex(c.bytes), std::nullopt) << c.name;
    EXPECT_FALSE(downscaledPNG(svg, 512));
    EXPECT_FALSE(downscaledPNG(pngClaiming(100'000, 100'000), 512));
    EXPECT_FALSE(isReadableImage(svg));
}

TEST(IconImage, DominantColours) {
    struct Case {
        const char* name;
        QImage image;
        QString expected;
    };
    QImage split(16, 16, QImage::Format_ARGB32);
    split.fill(QColor(128, 128, 128));
    // Four of sixteen columns turn blue. With the scores noted in the table, blue reaches 64 *
    // 1.35 = 86.4 and grey 192 * 0.35 = 67.2, so blue wins with a third of grey's pixels.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 4; ++x)
            split.setPixelColor(x, y, QColor(0, 0, 255));
    }
    // Transparency doesn't darken the result: red at alpha 128 still gives full red. Grey 128
    // comes back as 7F, which is 127, so a result can lie one step below its input.
    const QList<Case> cases = {
        {"pure red", filled(40, 40, Qt::red), "#FF0000"},
        {"alpha 128", filled(40, 40, QColor(255, 0, 0, 128)), "#FF0000"},
        {"grey 128", filled(40, 40, QColor(128, 128, 128)), "#7F7F7F"},
        // 64 blue samples score 1.35 each, 192 grey ones 0.35 each.
        {"colour beats a larger grey", split, "#0000FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dominantColorHex(png(c.image)), c.expected) << c.name;
}

TEST(IconImage, ThumbnailsKeepTheAspectAndStandUpright) {
    const std::optional<QImage> wide = imageThumbnail(png(filled(1024, 512, Qt::red)), 512);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), QSize(512, 256));
    // A large JPEG is shrunk while it decodes, then to the exact size.
    const std::optional<QImage> photo = imageThumbnail(encoded(filled(2100, 1000, Qt::blue), "JPEG"), 512);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(512, 244));
    // JPEG is lossy, so the colour is compared with a threshold and not exactly.
    EXPECT_GT(photo->pixelColor(256, 122).blue(), 200);
    // An image that is already smaller than the limit isn't enlarged.
    const std::optional<QImage> small = imageThumbnail(png(filled(20, 10, Qt::red)), 512);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(20, 10));

    // Red on the left, blue on the right, stored turned by a quarter: upright, red is on top.
    QImage sideways(40, 20, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            sideways.setPixelColor(x, y, Qt::red);
    }
    const std::optional<QImage> upright =
        imageThumbnail(encoded(sideways, "JPEG", QImageIOHandler::TransformationRotate90), 512);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->size(), QSize(20, 40));
    // Both samples lie well away from the edge at y = 20, where JPEG compression can mix the two
    // colours.
    EXPECT_GT(upright->pixelColor(10, 5).red(), 200);
    EXPECT_GT(upright->pixelColor(10, 35).blue(), 200);

    const std::optional<QByteArray> thumbnail =
        downscaledPNG(encoded(filled(300, 100, Qt::green), "BMP"), 64);
    ASSERT_TRUE(thumbnail);
    // The result is a PNG whatever the input was, here a BMP. The height is 100 * 64 / 300 = 21.3,
    // rounded to 21.
    EXPECT_EQ(QImage::fromData(*thumbnail, "PNG").size(), QSize(64, 21));
}

TEST(ClusterColors, Table) {
    const RGBColor red{1, 0, 0};
    const RGBColor blue{0, 0, 1};
    const RGBColor grey{0.5, 0.5, 0.5};
    struct Case {
        const char* name;
        QList<RGBColor> colors;
        int k;
        QList<ColorCluster> expected;
    };
    // Clusters that win no colour stay in the result with a count of 0, so three equal reds give
    // counts 3, 0, 0. In the last case grey is as far from red as from blue, a squared distance of
    // 0.75. From the centre it shares with blue, (0.25, 0.25, 0.75), it is only 0.1875 away, so it
    // stays there.
    const QList<Case> cases = {
        {"no colours", {}, 3, {}},
        {"no clusters", {red}, 0, {}},
        {"one colour, ties to the first", {red, red, red}, 3, {{red, 3}, {red, 0}, {red, 0}}},
        {"two apart", {red, blue}, 2, {{red, 1}, {blue, 1}}},
        {"grey moves to the nearer centre", {red, grey, blue}, 2, {{red, 1}, {{0.25, 0.25, 0.75}, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clusterColors(c.colors, c.k, 12), c.expected) << c.name;
}

} // namespace
