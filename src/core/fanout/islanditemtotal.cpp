/*
 * Adds up minor units without converting them, after choosing which of the two amounts each sale
 * contributes.
 */
#include "core/fanout/islanditemtotal.h"

#include "core/fanout/islanditem.h"

#include <QSet>

Money islandItemTotal(const IslandItem& item) {
    QSet<QString> appCurrencies;
    for (const IngestedSale& sale : item.sales)
        appCurrencies.insert(sale.appAmount.currency);
    // App amounts in EUR and USD cannot be added, so such a mix uses the base amounts.
    const bool oneAppCurrency = appCurrencies.size() == 1;
    Money total{0, oneAppCurrency ? item.sales.first().appAmount.currency.toUpper()
                                  : item.sales.first().baseAmount.currency.toUpper()};
    for (const IngestedSale& sale : item.sales)
        total.minor += oneAppCurrency ? sale.appAmount.minor : sale.baseAmount.minor;
    return total;
}
