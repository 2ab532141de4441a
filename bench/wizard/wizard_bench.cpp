/*
 * Measures the parsing of a web page's head and the handling of an app icon: scaling it down to a
 * PNG and finding its main colour. Inputs are generated in memory before the timed loop, so
 * neither network nor test files play a part and the cost of making them is not timed. Beside the
 * real functions run floors, simpler work on the same kind of input, which show how much of a time
 * is scanning or decoding alone.
 */
#include "wizard/htmlheadparser.h"
#include "wizard/iconimage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

// Compared with QString::size, so it counts UTF-16 units; 1,500,000 of them take 3,000,000 bytes
// in memory.
constexpr qsizetype pageBytes = 1'500'000;

// A store page: a head of meta and link tags, then a long body of ordinary markup.
QString storePage() {
    QString page = QStringLiteral("<!doctype html><html><head><title>Tally &amp; Co</title>"
                                  "<meta property=\"og:title\" content=\"Tally - Apps on Google Play\">"
                                  "<meta property=\"og:image\" content=\"https://cdn.example.com/icon.png\">"
                                  "<link rel=\"icon\" sizes=\"32x32\" href=\"/favicon-32.png\">"
                                  "<link rel=\"apple-touch-icon\" href=\"/touch.png\"></head><body>");
    // The block has a meta tag of its own, so tag matches go on through the whole body and do not
    // stop after the head.
    const QString block = QStringLiteral("<div class=\"review\"><span data-rating=\"5\">A lovely budget app, "
                                         "clear and fast.</span><a href=\"/more?id=1\">More</a></div>\n"
                                         "<meta itemprop=\"ratingValue\" content=\"4.8\">\n");
    while (page.size() < pageBytes)
        page += block;
    // The loop overshoots by less than one block. The cut gives the exact length and may fall
    // inside a tag.
    page.truncate(pageBytes);
    return page;
}

// Fills the page with copies of one piece, which must not be empty or the loop would not end. For
// the seven characters of <title>, 214,286 copies make 1,500,002, and the last two characters are
// cut off.
QString repeated(const QString& piece) {
    QString text;
    text.reserve(pageBytes);
    while (text.size() < pageBytes)
        text += piece;
    text.truncate(pageBytes);
    return text;
}

// Builds a new parser in each iteration from a page made once by the caller. DoNotOptimize keeps
// the compiler from dropping the unused result.
void parse(benchmark::State& state, const QString& page) {
    const QUrl base(QStringLiteral("https://play.google.com/store/apps/details?id=com.tally"));
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLHeadParser(page, base));
    state.SetBytesProcessed(state.iterations() * page.size());
}

void parseStorePage(benchmark::State& state) {
    parse(state, storePage());
}
// The page holds 300,000 openings and no closing bracket at all. A parser that searched to the end
// of the text from each opening would take quadratic time, which shows here against
// parseStorePage.
void parseUnclosedMeta(benchmark::State& state) {
    parse(state, repeated(QStringLiteral("<meta")));
}
// The same trap for the title: there is no end tag anywhere to stop the search.
void parseUnclosedTitle(benchmark::State& state) {
    parse(state, repeated(QStringLiteral("<title>")));
}

// The floor of the parser: one pass of the tag expression over the page.
void scanTagsOnce(benchmark::State& state) {
    const QString page = storePage();
    const QRegularExpression tags(QStringLiteral("<(link|meta)\\b[^>]*>"),
                                  QRegularExpression::CaseInsensitiveOption);
    for (auto _ : state) {
        int count = 0;
        // The iterator finds matches as it advances, so it must be walked to the end for the whole
        // page to be scanned.
        QRegularExpressionMatchIterator it = tags.globalMatch(page);
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

// A photo-like picture: gradients with noise, which neither format compresses away.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture in every run, so that times can be compared.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random.bounded(24));
            // Noise is 0 to 23, and the remainder wraps sums past 255: in the last of 4,000
            // columns, red is 254 + 23 = 277, which becomes 21.
            line[x] = qRgb((x * 255 / width + noise) % 256, (y * 255 / height + noise) % 256,
                           (x + y + noise) % 256);
        }
    }
    return image;
}

// An icon: a gradient square with a soft disc and a ring on it.
QImage icon(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill clears them and leaves the corners outside the
    // rounded square transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, side, side);
    background.setColorAt(0, QColor(255, 120, 40));
    background.setColorAt(1, QColor(200, 30, 90));
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, side, side), side / 5.0, side / 5.0);
    QRadialGradient disc(side / 2.0, side / 2.0, side / 3.0);
    disc.setColorAt(0, Qt::white);
    disc.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side / 3.0, side / 3.0);
    painter.setPen(QPen(QColor(40, 40, 60), side / 32.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side / 4.0, side / 4.0);
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The 90 sets how much a JPEG loses; a PNG stays lossless whatever the value.
    image.save(&buffer, format, 90);
    return bytes;
}

// Peak resident memory of the process so far, in megabytes.
double peakResidentMegabytes() {
    // This file exists on Linux; where it cannot be read, no line matches and the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The value is in kB: a line with 204800 kB gives 200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

void downscale(benchmark::State& state, const QByteArray& bytes) {
    for (auto _ : state)
        benchmark::DoNotOptimize(downscaledPNG(bytes, 512));
    // A high-water mark of the whole process, so it includes the making of the input (the
    // 4000x3000 picture alone holds 48 MB of pixels) and whatever ran earlier.
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
}

void downscalePNG1024(benchmark::State& state) {
    downscale(state, encoded(icon(1024), "PNG"));
}
void downscaleJPEG4000x3000(benchmark::State& state) {
    downscale(state, encoded(picture(4000, 3000), "JPEG"));
}

// The floors: decoding alone, at full size.
void decodePNG1024(benchmark::State& state) {
    const QByteArray bytes = encoded(icon(1024), "PNG");
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(bytes, "PNG"));
}
void decodeJPEG4000x3000(benchmark::State& state) {
    const QByteArray bytes = encoded(picture(4000, 3000), "JPEG");
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(bytes, "JPEG"));
}

// The wizard asks for the colour of the 512-pixel PNG it stores.
QByteArray storedIcon() {
    return *downscaledPNG(encoded(icon(1024), "PNG"), 512);
}

// The floor of the JPEG thumbnail: the photo decoded at a quarter of its size, as the thumbnailer does.
void decodeJPEG4000x3000AtAQuarter(benchmark::State& state) {
    const QByteArray bytes = encoded(picture(4000, 3000), "JPEG");
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        // Must be set before read(). The JPEG decoder can then scale while it decodes, without
        // producing all 12 million pixels first.
        reader.setScaledSize(QSize(1000, 750));
        benchmark::DoNotOptimize(reader.read());
    }
}

// Works on the same bytes as decodeStoredIcon, so the gap between the two is the cost beyond
// decoding.
void dominantColorOfIcon(benchmark::State& state) {
    const QByteArray stored = storedIcon();
    for (auto _ : state)
        benchmark::DoNotOptimize(dominantColorHex(stored));
}
void decodeStoredIcon(benchmark::State& state) {
    const QByteArray stored = storedIcon();
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(stored, "PNG"));
}

} // namespace

BENCHMARK(parseStorePage)->Unit(benchmark::kMillisecond);
BENCHMARK(parseUnclosedMeta)->Unit(benchmark::kMillisecond);
BENCHMARK(parseUnclosedTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(scanTagsOnce)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration. The PNG comes before the JPEG because peakRSS_MB
// cannot fall again once the large photo has raised it.
BENCHMARK(downscalePNG1024)->Unit(benchmark::kMillisecond);
BENCHMARK(decodePNG1024)->Unit(benchmark::kMillisecond);
BENCHMARK(downscaleJPEG4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeJPEG4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeJPEG4000x3000AtAQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(dominantColorOfIcon)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeStoredIcon)->Unit(benchmark::kMillisecond);
