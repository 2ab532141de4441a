/*
 * Builds the made-up sale that the demo's island card shows. demoItem() turns a count into an
 * amount and wraps it in a sale whose app id and icon come from two values cached for the process.
 */
#include "onboarding/herodemoview.h"

#include "onboarding/brandmark.h"
#include "shared/widget/widgetsnapshot.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

constexpr int iconPixels = 176;

std::optional<QByteArray> renderIconPNG() {
    QImage image(iconPixels, iconPixels, QImage::Format_ARGB32);
    // A QImage is null when its memory could not be allocated.
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BrandMark::paintArtwork(&painter, QRectF(0, 0, iconPixels, iconPixels));
    // Painting has to end before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace

IslandItem HeroDemoView::demoItem(double count) {
    const Money amount{HeroDemoTimeline::amountMinorUnits(count), QStringLiteral("USD")};
    IngestedSale sale;
    sale.id = QStringLiteral("onboarding-demo");
    sale.appID = demoAppID();
    sale.appName = QStringLiteral("Pennyloft");
    sale.appColorHex = QStringLiteral("#14B4CC");
    sale.appIconData = demoIconPNG();
    sale.provider = ProviderKind::creem;
    sale.kind = SaleKind::purchase;
    // All three amounts are the same dollars: a count of 0.5 gives 950 cents in each.
    sale.amount = amount;
    sale.appAmount = amount;
    sale.baseAmount = amount;
    sale.country = QStringLiteral("US");
    sale.productName = QStringLiteral("Lifetime");
    sale.environment = SaleEnvironment::production;
    sale.occurredAt = WidgetSnapshot::distantPast();
    sale.notificationsEnabled = true;
    sale.soundEnabled = true;
    // The item's id is new on each call while the sale's id and app stay the same, so callers
    // should ask only when the amount has changed, as HeroDemoFrame::update does.
    return {QUuid::createUuid(), {sale}, std::nullopt};
}

const std::optional<QByteArray>& HeroDemoView::demoIconPNG() {
    // Rendered on the first call; a failure is kept too and not tried again.
    static const std::optional<QByteArray> png = renderIconPNG();
    return png;
}

QUuid HeroDemoView::demoAppID() {
    static const QUuid id = QUuid::createUuid();
    return id;
}
