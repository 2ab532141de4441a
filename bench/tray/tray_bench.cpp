/*
 * Times what the tray does when its figures change: making the label, then painting its icon. One
 * benchmark runs both steps, one the label alone, and one draws a fixed figure with plain QPainter
 * calls as a lower bound. The first two share the same snapshot and sale.
 */
#include "design/typography.h"
#include "tray/menubarlabel.h"
#include "tray/trayiconpainter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

namespace {

WidgetSnapshot benchSnapshot() {
    WidgetSnapshot snapshot = WidgetSnapshot::empty();
    snapshot.todayTotalMinor = 123450;
    snapshot.todaySalesCount = 7;
    return snapshot;
}

IngestedSale benchSale() {
    IngestedSale sale;
    sale.id = "bench";
    sale.kind = SaleKind::purchase;
    sale.appAmount = {499, "USD"};
    return sale;
}

// What the tray does for each change: the label, then its icon at every size and ratio.
void BM_TrayLabelAndIcon(benchmark::State& state) {
    const WidgetSnapshot snapshot = benchSnapshot();
    const std::optional<IngestedSale> sale = benchSale();
    // Argument 1 passes the sale as the flashing one too, argument 0 passes none, so both kinds of
    // label are timed.
    const bool flashing = state.range(0) == 1;
    for (auto _ : state) {
        const MenuBarLabel label = MenuBarLabel::make(MenuBarMode::todayAndCount, snapshot, sale,
                                                      flashing ? sale : std::nullopt, false);
        benchmark::DoNotOptimize(TrayIconPainter::icon(label));
    }
}
BENCHMARK(BM_TrayLabelAndIcon)->Arg(0)->Arg(1)->ArgName("flashing")->Unit(benchmark::kMicrosecond);

// Passes the sale in both places, as the flashing case above does; the difference from that case
// is roughly the icon's share.
void BM_TrayLabel(benchmark::State& state) {
    const WidgetSnapshot snapshot = benchSnapshot();
    const std::optional<IngestedSale> sale = benchSale();
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuBarLabel::make(MenuBarMode::todayAndCount, snapshot, sale, sale, false));
}
BENCHMARK(BM_TrayLabel)->Unit(benchmark::kMicrosecond);

// The floor under the icon: the figure's outline made once and filled into bare images of the icon's nine
// pixel sizes.
void BM_TrayIconFloor(benchmark::State& state) {
    for (auto _ : state) {
        // The outline is rebuilt in each pass but shared by all nine images, so its cost counts
        // once per set.
        QPainterPath glyphs;
        glyphs.addText(0, 0, Typography::font(64, QFont::Bold), QStringLiteral("$1.2K"));
        for (const int pixels : {16, 22, 24, 32, 44, 48, 64, 96, 128}) {
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Maps a 200-unit square onto the image. Scaling comes first, so the offset below is
            // in those units: at 16 pixels the factor is 0.08 and the 10 by 80 shift becomes 0.8
            // by 6.4 pixels.
            painter.scale(pixels / 200.0, pixels / 200.0);
            painter.translate(10, 80);
            painter.fillPath(glyphs, Qt::white);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_TrayIconFloor)->Unit(benchmark::kMicrosecond);

} // namespace
