/*
 * Times the drawing of share cards: full images in two formats, PNG encoding, scaled previews, and
 * the grain and pixel clearing on their own. The cases share one fixed request and context, and
 * helpers taking a format hold the common loops. Setting the partial costs beside the full story
 * render shows where its time goes.
 */
#include "sharing/cardcanvases.h"
#include "sharing/sharecardrenderer.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The zone is named, so the instant doesn't depend on the machine: 15:41 here is 14:41 UTC, as
// Berlin is on winter time in March.
QDateTime at(int hour, int minute = 0) {
    return QDateTime(QDate(2026, 3, 4), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

ShareRequest request() {
    QList<WidgetDisplayModel::Bar> hourly;
    for (int hour = 0; hour < 24; ++hour) {
        WidgetDisplayModel::Bar bar{at(hour), {}};
        // Only hours 8 to 20 get a segment, rising from 800 + 8 * 90 = 1520 to 2600; the other
        // hours stay as empty bars.
        if (hour >= 8 && hour <= 20)
            bar.segments.append({"a", "Tally", "#0A84FF", 800 + hour * 90, std::nullopt});
        hourly.append(bar);
    }
    SaleShare sale{"Tally",      "#0A84FF", std::nullopt, Money{4999, "USD"},
                   "Pro yearly", "🇩🇪",      at(15, 41),   false};
    RecapShare recap{at(15, 41), Money{48250, "USD"}, 12, "Tally", "#0A84FF", std::nullopt, hourly};
    return {QUuid::createUuid(), sale, std::nullopt, recap, ShareTemplate::sale};
}

ShareCardContext context() {
    return {at(15, 41), Calendar::forZone("Europe/Berlin", QLocale(QLocale::English, QLocale::UnitedStates)),
            QStringLiteral("en_US")};
}

// Sets the format alone; every other option keeps its default, so a changed default changes what
// the benchmarks draw.
ShareOptions celebrateSale(ShareFormat format) {
    ShareOptions options;
    options.format = format;
    return options;
}

void renderImage(benchmark::State& state, ShareFormat format) {
    const ShareRequest share = request();
    const ShareCardContext ctx = context();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderCardImage(share, celebrateSale(format), ctx));
}

void BM_RenderCelebrateSaleStory(benchmark::State& state) {
    renderImage(state, ShareFormat::story);
}
BENCHMARK(BM_RenderCelebrateSaleStory)->Unit(benchmark::kMillisecond);

void BM_RenderCelebrateSaleLandscape(benchmark::State& state) {
    renderImage(state, ShareFormat::landscape);
}
BENCHMARK(BM_RenderCelebrateSaleLandscape)->Unit(benchmark::kMillisecond);

void BM_EncodeStoryPNG(benchmark::State& state) {
    // Rendered once outside the loop, so only the encoding is timed.
    const QImage image = renderCardImage(request(), celebrateSale(ShareFormat::story), context());
    QByteArray bytes;
    for (auto _ : state)
        bytes = encodeCardPNG(image);
    // Reports the size of the last PNG, so a change in speed can be read against a change in
    // output size.
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_EncodeStoryPNG)->Unit(benchmark::kMillisecond);

void preview(benchmark::State& state, ShareFormat format, double scale) {
    const ShareRequest share = request();
    const ShareCardContext ctx = context();
    // The image shrinks by the same factor as the painter, so the card fills it. A card of 1080 by
    // 1920 at 0.26 would give 281 by 499 after rounding.
    const QSize size = (QSizeF(cardSize(format)) * scale).toSize();
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The image is reused, so without clearing it each pass would blend over the card drawn
        // before.
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.scale(scale, scale);
        ShareCardRenderer(share, celebrateSale(format), ctx).paint(painter);
    }
}

void BM_PreviewStoryAtQuarter(benchmark::State& state) {
    preview(state, ShareFormat::story, 0.26);
}
BENCHMARK(BM_PreviewStoryAtQuarter)->Unit(benchmark::kMillisecond);

void BM_PreviewLandscapeAtHalf(benchmark::State& state) {
    preview(state, ShareFormat::landscape, 0.5);
}
BENCHMARK(BM_PreviewLandscapeAtHalf)->Unit(benchmark::kMillisecond);

void BM_GrainStory(benchmark::State& state) {
    const QSizeF size(cardSize(ShareFormat::story));
    QImage target(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        grainCanvas(painter, size, Qt::black);
    }
}
BENCHMARK(BM_GrainStory)->Unit(benchmark::kMillisecond);

// The floor of every story render: clearing its pixels once.
void BM_FillStory(benchmark::State& state) {
    QImage target(cardSize(ShareFormat::story), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        // constBits reads the pixels without detaching the image, so no copy is added to the cost
        // of the fill.
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FillStory)->Unit(benchmark::kMillisecond);

} // namespace
