/*
 * Builds one fixed snapshot whose figures agree with each other, so tests can compare a widget's
 * totals, titles and app order with known values. Nothing depends on the current time or zone.
 */
#include "widgetsnapshotfixture.h"

WidgetSnapshot twoAppSnapshot() {
    const QDateTime at(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
    WidgetSnapshot s;
    s.generatedAt = at;
    s.baseCurrency = "EUR";
    // The totals are the sums over both apps in the base currency: 1200 + 3000 today, 600 + 1500
    // yesterday, and 1 + 2 sales.
    s.todayTotalMinor = 4200;
    s.yesterdaySameTimeMinor = 2100;
    s.todaySalesCount = 3;
    // Alpha sells in another currency than the base, so its own amount of 1300 differs from the
    // 1200 in euros; Beta's amounts are equal. Tests rely on Beta being last.
    s.apps = {{.id = "a",
               .name = "Alpha",
               .colorHex = "#FF9F0A",
               .currency = "USD",
               .todayMinor = 1200,
               .yesterdaySameTimeMinor = 600,
               .todayAppMinor = 1300,
               .yesterdaySameTimeAppMinor = 650,
               .todaySalesCount = 1,
               .iconPNG = std::nullopt},
              {.id = "b",
               .name = "Beta",
               .colorHex = "#0A84FF",
               .currency = "EUR",
               .todayMinor = 3000,
               .yesterdaySameTimeMinor = 1500,
               .todayAppMinor = 3000,
               .yesterdaySameTimeAppMinor = 1500,
               .todaySalesCount = 2,
               .iconPNG = std::nullopt}};
    s.hourly = {{.start = at, .perApp = {{"a", 1200}, {"b", 3000}}}};
    // Nine hours before 09:00 is midnight, the start of that day in UTC.
    s.daily = {{.start = at.addSecs(-9 * 3600), .perApp = {{"a", 1200}, {"b", 3000}}}};
    // Newest first: the second sale is one minute older.
    s.recentSales = {{.id = "s1",
                      .appID = "b",
                      .appName = "Beta",
                      .colorHex = "#0A84FF",
                      .amountBaseMinor = 3000,
                      .amountAppMinor = 3000,
                      .appCurrency = "EUR",
                      .kind = "renewal",
                      .occurredAt = at},
                     {.id = "s2",
                      .appID = "a",
                      .appName = "Alpha",
                      .colorHex = "#FF9F0A",
                      .amountBaseMinor = 1200,
                      .amountAppMinor = 1300,
                      .appCurrency = "USD",
                      .kind = "purchase",
                      .occurredAt = at.addSecs(-60)}};
    return s;
}
