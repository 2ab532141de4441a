#pragma once

#include "model/countrytotal.h"
#include "model/eventpoint.h"
#include "model/recurringrevenue.h"

#include <QList>

#include <vector>

// The statistics of one app's screen over a period.
struct AppStats {
    struct ProductRow {
        QString name; // trimmed of spaces and tabs; "Other" for points without one
        int units = 0;
        qint64 total = 0; // paid sales minus reversals
        bool operator==(const ProductRow&) const = default;
    };

    struct PlanRow {
        Analytics::BillingPeriod period = Analytics::BillingPeriod::monthly;
        int charges = 0;
        qint64 total = 0;
        bool operator==(const PlanRow&) const = default;
    };

    int sales = 0; // paid purchases and subscription charges with a positive amount
    qint64 revenue = 0;
    int refunds = 0; // refunds and chargebacks
    qint64 refundedAmount = 0;
    std::vector<ProductRow> products; // by total, then units, then name
    int newSubscriptions = 0;
    int renewals = 0;
    int trialsStarted = 0;
    int trialsConverted = 0;
    int cancellations = 0;
    std::vector<PlanRow> plans;          // monthly, yearly, weekly; only periods with charges
    std::vector<CountryTotal> countries; // the top 8
    int countryCount = 0;                // distinct countries with a point of positive amount

    bool operator==(const AppStats&) const = default;
};

// Every point dated at or after start (all points without one), in list order.
AppStats computeAppStats(const QList<EventPoint>& points, const std::optional<QDateTime>& start);

// A product name without leading and trailing space separators and tabs; "Other" when nothing is left.
QString productRowName(const std::optional<QString>& product);
