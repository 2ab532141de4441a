#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// What app icons become: bounded thumbnails, their PNG bytes and a suggested app colour. Only bitmap
// formats named by their content are read (PNG, JPEG, GIF, BMP, ICO, WebP; never SVG), and an image larger
// than 8,192 pixels a side is refused before it is decoded. Pure and safe on any thread.

using RGBColor = std::array<double, 3>;

struct ColorCluster {
    RGBColor center{};
    int count = 0;

    bool operator==(const ColorCluster&) const = default;
};

// Whether the bytes hold an image of a readable format, without decoding it.
bool isReadableImage(const QByteArray& bytes);
// The first image, upright, its longer side at most `maxPixels`; none when the bytes are no readable image.
std::optional<QImage> imageThumbnail(const QByteArray& bytes, int maxPixels);
std::optional<QByteArray> downscaledPNG(const QByteArray& bytes, int maxPixels);
// k-means over the colours, seeded with evenly spaced samples; the clusters in seed order.
QList<ColorCluster> clusterColors(const QList<RGBColor>& colors, int k, int iterations);
// "#RRGGBB" of the most colourful large cluster of the icon's opaque pixels, near black and near white left
// out; none when no pixel is left.
std::optional<QString> dominantColorHex(const QByteArray& bytes);
