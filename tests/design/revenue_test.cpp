/*
 * Checks the revenue figures of one app's card: the total, the latest sale, and the last 30 days
 * beside the 30 before them. A table feeds small lists of sales through AppRevenueSummary::make
 * with a fixed moment and calendar, so nothing depends on the day the test runs. A second test
 * compares the 30-day part with what computeKPIs gets from equivalent points, which keeps the two
 * calculations in agreement.
 */
#include "design/apprevenuesummary.h"
#include "model/calendar.h"
#include "model/kpis.h"

#include <gtest/gtest.h>

namespace {

const QDateTime now(QDate(2026, 12, 18), QTime(15, 30), Qt::UTC);
const QUuid appA = QUuid::fromString(u"{6f1c0d1e-0000-4000-8000-00000000000a}");

// Amounts are in minor units, and refunds are passed as negative numbers. Kind and environment
// stay raw text so that cases can also use words the program does not know.
SaleFigure sale(const char* kind, const char* environment, QDateTime at, qint64 amount,
                std::optional<QUuid> app = appA) {
    return {app, QString::fromLatin1(kind), QString::fromLatin1(environment), at, amount};
}

} // namespace

TEST(AppRevenueSummary, Cases) {
    struct Case {
        const char* name;
        QList<SaleFigure> sales;
        qint64 total;
        // Empty when no sale counts. Refunds and trial starts do not move it, but a future sale
        // does.
        std::optional<QDateTime> lastSaleAt;
        qint64 last30;
        qint64 previous30;
    };
    const QDateTime saleTime = now.addDays(-3);
    // Refunds count in the 30-day figure as well as in the total: 1000 - 500 gives 500 in both,
    // while the last sale stays at the earlier purchase.
    const Case cases[] = {
        {"sandbox and test only",
         {sale("purchase", "sandbox", saleTime, 999), sale("renewal", "test", saleTime, 500)},
         0,
         std::nullopt,
         0,
         0},
        {"a refund lowers the total but is no sale",
         {sale("purchase", "production", saleTime, 1000),
          sale("refund", "production", saleTime.addDays(1), -500)},
         500,
         saleTime,
         500,
         0},
        {"a trial start is no sale",
         {sale("renewal", "production", saleTime, 700),
          sale("trialStarted", "production", saleTime.addDays(1), 0)},
         700,
         saleTime,
         700,
         0},
        {"unknown texts count as production sales",
         {sale("tip", "staging", saleTime, 300)},
         300,
         saleTime,
         300,
         0},
        {"a future sale is left out of the total only",
         {sale("purchase", "production", saleTime, 100), sale("purchase", "production", now.addDays(2), 900)},
         100,
         now.addDays(2),
         100,
         0},
        {"the 30 days before are the comparison",
         {sale("purchase", "production", now.addDays(-45), 400),
          sale("purchase", "production", saleTime, 50)},
         450,
         saleTime,
         50,
         400},
    };
    const Calendar utc(QTimeZone::utc(), Qt::Monday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppRevenueSummary summary =
            AppRevenueSummary::make(c.sales, QStringLiteral("USD"), "EUR", now, utc);
        // The app's own currency wins over the fallback given after it.
        EXPECT_EQ(summary.currency, QStringLiteral("USD"));
        EXPECT_EQ(summary.total, c.total);
        EXPECT_EQ(summary.lastSaleAt, c.lastSaleAt);
        EXPECT_EQ(summary.last30.current, c.last30);
        EXPECT_EQ(summary.last30.previous, c.previous30);
        EXPECT_EQ(summary.last30.slotCount, 30);
        EXPECT_FALSE(summary.last30.sparkline.empty());
    }
    // With no sales and no currency the fallback is used, and the sparkline holds zeros.
    const AppRevenueSummary none = AppRevenueSummary::make({}, std::nullopt, "EUR", now, utc);
    EXPECT_EQ(none.currency, QStringLiteral("EUR"));
    for (const qint64 value : none.last30.sparkline)
        EXPECT_EQ(value, 0);
}

// Only the last 30 days and the 30 before reach the card, so sales long before them may be left out of
// its figures: the result stays what every point gives, across a daylight saving change and month ends,
// and for a moment in local time.
TEST(AppRevenueSummary, Last30AsFromEveryPoint) {
    const Calendar berlin = Calendar::forZone("Europe/Berlin", QLocale(QLocale::English, QLocale::Germany));
    // For the December 18 and November 20 moments, the 60 days reach back over the end of Berlin's
    // summer time on October 25, so a count of 24-hour steps and a count of calendar days differ
    // there by an hour.
    for (const QDateTime& moment : {QDateTime(QDate(2026, 12, 18), QTime(15, 30), QTimeZone("Europe/Berlin")),
                                    QDateTime(QDate(2026, 12, 31), QTime(23, 59), QTimeZone("Europe/Berlin")),
                                    QDateTime(QDate(2027, 3, 1), QTime(0, 10), QTimeZone("Europe/Berlin")),
                                    QDateTime(QDate(2026, 11, 20), QTime(9, 0), Qt::LocalTime)}) {
        SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
        QList<SaleFigure> sales;
        QList<EventPoint> points;
        // The offsets crowd around the 30-day and 60-day edges, where a cut-off that is slightly
        // wrong would drop or add a sale. The negative one lies 30 hours in the future.
        for (const int hoursAgo : {-30, 0, 1, 24 * 29, 24 * 30, 24 * 31, 24 * 58, 24 * 59, 24 * 59 + 23,
                                   24 * 60, 24 * 60 + 1, 24 * 61, 24 * 62, 24 * 63, 24 * 90, 24 * 400}) {
            const QDateTime at = moment.addSecs(-3600LL * hoursAgo);
            // Each sale has its own amount, 70 for the future one and 124 for one 24 hours old if
            // there were such an entry, so a sale put in the wrong period changes the sums.
            sales.append(sale("renewal", "production", at, 100 + hoursAgo));
            points.append({.date = at, .appID = appA, .kind = SaleKind::renewal, .amount = 100 + hoursAgo});
        }
        // The whole 30-day result is compared, so the daily slots must agree as well as the two
        // sums.
        EXPECT_EQ(AppRevenueSummary::make(sales, QStringLiteral("USD"), "EUR", moment, berlin).last30,
                  computeKPIs(points, moment, berlin).last30);
    }
}
