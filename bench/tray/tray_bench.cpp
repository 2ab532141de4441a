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
    const bool flashing = state.range(0) == 1;
    for (auto _ : state) {
        const MenuBarLabel label = MenuBarLabel::make(MenuBarMode::todayAndCount, snapshot, sale,
                                                      flashing ? sale : std::nullopt, false);
        benchmark::DoNotOptimize(TrayIconPainter::icon(label));
    }
}
BENCHMARK(BM_TrayLabelAndIcon)->Arg(0)->Arg(1)->ArgName("flashing")->Unit(benchmark::kMicrosecond);

void BM_TrayLabel(benchmark::State& state) {
    const WidgetSnapshot snapshot = benchSnapshot();
    const std::optional<IngestedSale> sale = benchSale();
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuBarLabel::make(MenuBarMode::todayAndCount, snapshot, sale, sale, false));
}
BENCHMARK(BM_TrayLabel)->Unit(benchmark::kMicrosecond);

// The floor under the icon: twelve bare images with one text outline filled in each.
void BM_TrayIconFloor(benchmark::State& state) {
    const QFont font = Typography::font(64, QFont::Bold);
    for (auto _ : state) {
        for (const int size : TrayIconPainter::sizes)
            for (const qreal ratio : {1.0, 2.0}) {
                QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath glyphs;
                glyphs.addText(0, 0, font, QStringLiteral("$1.2K"));
                painter.scale(size * ratio / 200.0, size * ratio / 200.0);
                painter.translate(10, 80);
                painter.fillPath(glyphs, Qt::white);
                benchmark::DoNotOptimize(image.constBits());
            }
    }
}
BENCHMARK(BM_TrayIconFloor)->Unit(benchmark::kMicrosecond);

} // namespace
