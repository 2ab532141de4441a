/*
 * Times the making of one sale notification, its texts and its card, for a sale with and without a
 * milestone, beside the bare cost of filling an image.
 */
#include "alerts/notifications/notificationcontent.h"
#include "alerts/notifications/notificationservice.h"
#include "core/fanout/islanditem.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The sale's own amount is in EUR while its app and base amounts share one USD value, so the item
// carries two currencies.
IslandItem notifiedItem(std::optional<Milestone> milestone) {
    IngestedSale sale;
    sale.id = QStringLiteral("sale-1");
    sale.appID = QUuid::createUuid();
    sale.appName = QStringLiteral("Atlas");
    sale.appColorHex = QStringLiteral("#0A84FF");
    sale.kind = SaleKind::purchase;
    sale.productName = QStringLiteral("Icon Pack");
    sale.amount = Money{450, "EUR"};
    sale.appAmount = sale.baseAmount = Money{499, "USD"};
    sale.country = QStringLiteral("US");
    return IslandItem{QUuid::createUuid(), {sale}, std::move(milestone)};
}

// What one post makes before it goes on the bus: the texts, the card at ratio 2 and its plain pixels.
void BM_NotificationContentAndCard(benchmark::State& state) {
    // Arg 0 leaves the milestone empty and arg 1 makes it a record day; built before the loop, the
    // item adds nothing to the time.
    const IslandItem item = notifiedItem(
        state.range(0) ? std::optional(Milestone{Milestone::RecordDay{{80000, "USD"}}}) : std::nullopt);
    for (auto _ : state) {
        benchmark::DoNotOptimize(notificationContent(item, false, true));
        // RGBA8888 has a fixed byte order and unmultiplied alpha, and converting to it is timed
        // too.
        const QImage card =
            NotificationService::renderIcon(item, false, 2).convertToFormat(QImage::Format_RGBA8888);
        benchmark::DoNotOptimize(card.constBits());
    }
}
BENCHMARK(BM_NotificationContentAndCard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: filling an image of the milestone card's size.
void BM_FillNotificationCardImage(benchmark::State& state) {
    // At four bytes a pixel, each fill writes 800 × 256 × 4 = 819,200 bytes.
    QImage image(800, 256, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FillNotificationCardImage)->Unit(benchmark::kMillisecond);

} // namespace
