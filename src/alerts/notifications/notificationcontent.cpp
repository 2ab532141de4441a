/*
 * Builds a notification's title and body from an island item. The body's parts are gathered in
 * reading order, absent ones are skipped, and escaping comes last, just before they are joined.
 */
#include "alerts/notifications/notificationcontent.h"

#include "core/fanout/islanditem.h"
#include "core/fanout/islanditemtexts.h"
#include "model/countryflag.h"
#include "model/salephrases.h"

#include <QStringList>

namespace {

const QString separator = QStringLiteral(" · ");

// Only what markup servers give a meaning to; quotes stay as they are.
QString escapedMarkup(QString text) {
    // Ampersands go first; replaced last, those of the new entities would be escaped again.
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

} // namespace

NotificationContent notificationContent(const IslandItem& item, bool privacy, bool bodyMarkup) {
    // The item must hold at least one sale. For a merged item, this first one alone supplies the
    // app, kind, product and country.
    const IngestedSale& sale = item.sales.first();
    const QString headline = islandItemHeadline(item);
    NotificationContent content;
    content.title = (privacy ? maskedAmount(headline) : headline) + separator + sale.appName;

    QStringList parts;
    if (item.milestone)
        parts << milestoneTitle(*item.milestone);
    // Without the product the phrase names no billing period.
    parts << kindLabel(sale.kind, std::nullopt);
    if (sale.productName)
        parts << *sale.productName;
    if (const std::optional<QString> paid = islandItemPaidLine(item))
        parts << *paid;
    if (const std::optional<QString> flag = sale.country ? countryFlag(*sale.country) : std::nullopt)
        parts << *flag;
    // Escaping each part before the join covers product names and leaves the separator as it is.
    if (bodyMarkup)
        for (QString& part : parts)
            part = escapedMarkup(part);
    content.body = parts.join(separator);
    return content;
}
