/*
 * Builds the headline, the paid line and the subtitle of an alert from its item. Each text first
 * asks whether the item holds one sale or several, and amounts come from the shared total, so
 * headline and paid line agree on the currency.
 */
#include "core/fanout/islanditemtexts.h"

#include "core/fanout/islanditem.h"
#include "core/fanout/islanditemtotal.h"
#include "model/salephrases.h"

#include <QStringList>

QString islandItemHeadline(const IslandItem& item) {
    if (item.sales.size() == 1) {
        if (item.sales.first().kind == SaleKind::trialStarted)
            return QStringLiteral("Trial");
        if (item.sales.first().kind == SaleKind::cancellation)
            return QStringLiteral("Canceled");
    }
    return islandItemTotal(item).formatted({.showSign = true});
}

std::optional<QString> islandItemPaidLine(const IslandItem& item) {
    if (item.sales.size() != 1)
        return std::nullopt;
    const Money& paid = item.sales.first().amount;
    // A sale charged in EUR for an app that counts in USD gets the line; one charged in USD does
    // not.
    if (paid.currency == islandItemTotal(item).currency || paid.minor == 0)
        return std::nullopt;
    return QStringLiteral("paid ") + paid.formatted();
}

QString islandItemSubtitle(const IslandItem& item) {
    const IngestedSale& first = item.sales.first();
    if (item.sales.size() == 1)
        return first.appName + QStringLiteral(" · ") + kindLabel(first.kind, first.productName);
    QStringList names;
    for (const IngestedSale& sale : item.sales) {
        // Only distinct names count towards the three: sales of A, A, B, C and D give "A, B, C".
        if (names.size() == 3)
            break;
        if (!names.contains(sale.appName))
            names.append(sale.appName);
    }
    return QString::number(item.sales.size()) + QStringLiteral(" sales · ") +
           names.join(QStringLiteral(", "));
}
