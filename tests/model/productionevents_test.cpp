/*
 * Pins how a stored sale is turned into an EventPoint and how the cutoff date for such points is
 * worked out in a calendar's time zone.
 */
#include "model/productionevents.h"

#include "model/calendar.h"
#include "model/saleevent.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(ProductionEvents, CutoffIsThirteenCalendarMonthsBackWithoutWrapping) {
    const Calendar calendar = Calendar::forZone("Europe/Berlin", QLocale(QLocale::German));
    const QTimeZone berlin("Europe/Berlin");
    // Thirteen months before March 2025 is February 2024, whose last day is the 29th, so day 31 is
    // clamped there instead of running on into March. The wall clock stays at 14:30 although
    // Berlin is on summer time at one end and winter time at the other.
    const QDateTime now(QDate(2025, 3, 31), QTime(14, 30), berlin);
    EXPECT_EQ(productionEventsCutoff(now, calendar), QDateTime(QDate(2024, 2, 29), QTime(14, 30), berlin));
}

TEST(ProductionEvents, EventPointReadsUnknownTextsAsStripeAndOther) {
    SaleEvent sale;
    sale.id = QStringLiteral("s1");
    sale.appID = QUuid::createUuid();
    sale.providerRaw = QStringLiteral("someday");
    sale.kindRaw = QStringLiteral("gift");
    // The two amounts differ in size and sign, so the -920 in the point can only come from the
    // base amount.
    sale.amountMinor = 1000;
    sale.currency = QStringLiteral("USD");
    sale.amountBaseMinor = -920;
    sale.country = QStringLiteral("fr");
    sale.productName = QStringLiteral("Pro");
    sale.occurredAt = QDateTime::fromSecsSinceEpoch(1'740'000'000, QTimeZone::utc());
    const EventPoint point = eventPoint(sale);
    EXPECT_EQ(point, (EventPoint{sale.occurredAt, sale.appID, ProviderKind::stripe, SaleKind::other, -920,
                                 QStringLiteral("fr"), QStringLiteral("Pro")}));
}
