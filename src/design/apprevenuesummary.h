#pragma once

#include "design/salefigure.h"
#include "model/kpis.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Calendar;

// One app's card figures in the app's own currency, from its production sales.
struct AppRevenueSummary {
    QString currency;
    qint64 total = 0;                    // all-time revenue up to now, refunds subtracted
    KPIValue last30;                     // the last 30 days against the 30 before
    std::optional<QDateTime> lastSaleAt; // the latest sale that brought revenue

    bool operator==(const AppRevenueSummary&) const = default;

    // `sales` are the app's own; `appCurrency` is its currency code when it has one.
    static AppRevenueSummary make(const QList<SaleFigure>& sales, const std::optional<QString>& appCurrency,
                                  const QString& preferredBaseCurrency, const QDateTime& now,
                                  const Calendar& calendar);
};
