#pragma once

#include "design/salefigure.h"
#include "shared/widget/money.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

struct RevenueApp {
    QUuid id;
    std::optional<QString> currencyCode;
};

// Every listed app's production revenue from `start` (none: all time) up to `now`, in its own currency
// (else the preferred base currency), zero for an app without sales. Sales of apps not listed are left out.
QHash<QUuid, Money> revenueByApp(const QList<RevenueApp>& apps, const std::optional<QDateTime>& start,
                                 const QList<SaleFigure>& sales, const QString& preferredBaseCurrency,
                                 const QDateTime& now);
