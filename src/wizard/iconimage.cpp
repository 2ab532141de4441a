/*
 * Decodes icon bytes into bounded images and derives PNG bytes and a single colour from them. Each
 * decode starts in openReader, which settles format and size limits before pixels are read;
 * readFirstImage then scales, and imageThumbnail adds a second attempt at full size. downscaledPNG
 * and dominantColorHex both build on imageThumbnail, the latter painting it onto a small grid and
 * grouping the remaining pixels with clusterColors. An empty result at one stage ends the stages
 * after it, and no state outlives a call except the reader's process-wide allocation limit.
 */
#include "wizard/iconimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The side limit alone would admit 8192 by 8192 pixels, 256 MB at four bytes each; the allocation
// limit refuses such an image when it is decoded whole.
constexpr int largestSide = 8192;
constexpr int allocationLimitMegabytes = 128;
constexpr int sampleSide = 16;
// zlib's fastest level: a thumbnail is written once, and the stronger levels save little on pictures.
constexpr int pngWriteQuality = 80;

bool allowedFormat(const QByteArray& format) {
    static const QList<QByteArray> allowed = {"png", "jpeg", "gif", "bmp", "ico", "webp"};
    return allowed.contains(format);
}

// A reader of the bytes whose format is known from their content and allowed; none otherwise.
bool openReader(QImageReader& reader) {
    // The allocation limit is a static setting of QImageReader, shared by the whole process, so a
    // function-local static sets it once, on the first call.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(allocationLimitMegabytes);
        return true;
    }();
    Q_UNUSED(limited);
    // Must come before format(), which then names the format found in the bytes; unrecognised
    // bytes give an empty name, which is not in the list.
    reader.setDecideFormatFromContent(true);
    if (!allowedFormat(reader.format()))
        return false;
    const QSize size = reader.size();
    // A reader that cannot tell its size before decoding passes here and is bounded by the
    // allocation limit alone.
    return !size.isValid() || (size.width() <= largestSide && size.height() <= largestSide);
}

// Keeps the proportions and never enlarges. 1000 by 2 pixels bounded to 64 scales by 0.064 to 64
// by 0.128; the floor of 1 keeps the short side from vanishing.
QSize boundedSize(QSize size, int maxPixels) {
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixels)
        return size;
    const double scale = static_cast<double>(maxPixels) / longer;
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

// JPEG shrinks by a power of two while it decodes, far cheaper than decoding it whole: the largest step
// that stays at or above the size asked for.
QSize decodingSize(QSize size, int maxPixels) {
    // For 1000 by 600 and a limit of 200, halving gives 500 and 250, both still large enough,
    // while 125 is not: the divisor is 4 and the size 250 by 150. Odd sizes round up.
    const int longer = std::max(size.width(), size.height());
    int divisor = 1;
    while (divisor < 8 && longer / (divisor * 2) >= maxPixels)
        divisor *= 2;
    return {(size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor};
}

QImage readFirstImage(const QByteArray& bytes, std::optional<int> maxPixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!openReader(reader))
        return {};
    // The rotation happens after the scaled size is applied. Both size limits look at the longer
    // side, so width and height changing places does no harm.
    reader.setAutoTransform(true);
    if (maxPixels && reader.size().isValid() && reader.format() == "jpeg")
        reader.setScaledSize(decodingSize(reader.size(), *maxPixels));
    QImage image = reader.read();
    // Finishes what the JPEG step left, such as 250 down to 200, and does the whole reduction for
    // the other formats.
    if (maxPixels && !image.isNull() && std::max(image.width(), image.height()) > *maxPixels)
        image = image.scaled(boundedSize(image.size(), *maxPixels), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

double squaredDistance(const RGBColor& a, const RGBColor& b) {
    double sum = 0;
    for (int channel = 0; channel < 3; ++channel)
        sum += (a[channel] - b[channel]) * (a[channel] - b[channel]);
    return sum;
}

} // namespace

bool isReadableImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // True promises only a recognised format within the limits; damaged pixel data can still leave
    // imageThumbnail with nothing.
    return openReader(reader) && reader.canRead();
}

std::optional<QImage> imageThumbnail(const QByteArray& bytes, int maxPixels) {
    QImage image = readFirstImage(bytes, maxPixels);
    // Some readers cannot scale while decoding; the image at full size is still an icon.
    if (image.isNull())
        image = readFirstImage(bytes, std::nullopt);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QByteArray> downscaledPNG(const QByteArray& bytes, int maxPixels) {
    const std::optional<QImage> thumbnail = imageThumbnail(bytes, maxPixels);
    if (!thumbnail)
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail->save(&buffer, "PNG", pngWriteQuality))
        return std::nullopt;
    return png;
}

QList<ColorCluster> clusterColors(const QList<RGBColor>& colors, int k, int iterations) {
    const qsizetype n = colors.size();
    if (k <= 0 || n == 0)
        return {};
    QList<ColorCluster> clusters(k);
    // Ten colours and k = 3 give the seeds 0, 3 and 6. With k above n, seeds repeat.
    for (int i = 0; i < k; ++i)
        clusters[i].center = colors[static_cast<qsizetype>(i) * n / k];
    QList<int> assignment(n, 0);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        for (qsizetype sample = 0; sample < n; ++sample) {
            double nearest = std::numeric_limits<double>::infinity();
            for (int cluster = 0; cluster < k; ++cluster) {
                const double distance = squaredDistance(colors[sample], clusters[cluster].center);
                // The strict comparison gives ties to the earlier cluster, so a repeated seed
                // attracts no samples in the first round.
                if (distance < nearest) {
                    nearest = distance;
                    assignment[sample] = cluster;
                }
            }
        }
        for (int cluster = 0; cluster < k; ++cluster) {
            RGBColor sum{};
            int members = 0;
            for (qsizetype sample = 0; sample < n; ++sample) {
                if (assignment[sample] != cluster)
                    continue;
                for (int channel = 0; channel < 3; ++channel)
                    sum[channel] += colors[sample][channel];
                ++members;
            }
            clusters[cluster].count = members;
            // An empty cluster keeps its old centre, with count 0, instead of dividing by zero.
            if (members > 0) {
                for (int channel = 0; channel < 3; ++channel)
                    clusters[cluster].center[channel] = sum[channel] / members;
            }
        }
    }
    return clusters;
}

std::optional<QString> dominantColorHex(const QByteArray& bytes) {
    const std::optional<QImage> thumbnail = imageThumbnail(bytes, 64);
    if (!thumbnail)
        return std::nullopt;
    // Red, green, blue, alpha bytes in that order, premultiplied, as one 64-byte row per line.
    QImage sample(sampleSide, sampleSide, QImage::Format_RGBA8888_Premultiplied);
    if (sample.isNull())
        return std::nullopt;
    // A new QImage holds arbitrary bytes, and the icon is blended over them, so the canvas must be
    // cleared first.
    sample.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, sampleSide, sampleSide), *thumbnail);
    }

    QList<RGBColor> kept;
    for (int y = 0; y < sampleSide; ++y) {
        const uchar* pixel = sample.constScanLine(y);
        for (int x = 0; x < sampleSide; ++x, pixel += 4) {
            const double alpha = pixel[3] / 255.0;
            // Keeps alpha bytes from 128 up.
            if (!(alpha > 0.5))
                continue;
            // Undoes the premultiplication: a byte of 64 under an alpha of 128 becomes 0.5.
            const RGBColor color = {pixel[0] / (alpha * 255), pixel[1] / (alpha * 255),
                                    pixel[2] / (alpha * 255)};
            const double high = std::max({color[0], color[1], color[2]});
            const double low = std::min({color[0], color[1], color[2]});
            // Near white needs every channel high, so a pale yellow of (1, 1, 0.8) stays.
            if (high < 0.12 || (low > 0.88 && high > 0.93))
                continue;
            kept.append(color);
        }
    }
    if (kept.isEmpty())
        return std::nullopt;

    const QList<ColorCluster> clusters = clusterColors(kept, std::min<int>(3, kept.size()), 12);
    if (clusters.isEmpty())
        return std::nullopt;
    const ColorCluster* chosen = nullptr;
    double best = 0;
    for (const ColorCluster& cluster : clusters) {
        const auto& c = cluster.center;
        // Colour spread weighs against size: 100 grey pixels score 35, while 40 pixels with a
        // spread of 0.65 score 40 and win. The added 0.35 lets an all-grey icon still be ranked by
        // count.
        const double score =
            (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) + 0.35) * cluster.count;
        if (!chosen || score > best) {
            chosen = &cluster;
            best = score;
        }
    }
    const auto channel = [&](int index) { return static_cast<int>(chosen->center[index] * 255); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(0), 2, 16, QChar(u'0'))
        .arg(channel(1), 2, 16, QChar(u'0'))
        .arg(channel(2), 2, 16, QChar(u'0'))
        .toUpper();
}
