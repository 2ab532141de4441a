/*
 * Checks computeKPIs and the recurring revenue estimate in two ways. A slow reference recomputes
 * each figure with full scans and must agree with computeKPIs on thousands of random points at
 * awkward calendar moments. Hand-worked cases then fix the window edges and rounding in plain
 * numbers, which matters because the reference KPIs also go through Analytics helpers such as
 * sumBetween and runningTotals. All calendar windows follow Berlin local time, while rolling
 * windows and charge ages are counted in elapsed seconds.
 */
#include "model/kpis.h"

#include "analyticsfixtures.h"
#include "model/analytics.h"
#include "model/recurringrevenue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace AnalyticsFixtures;

namespace {

// Recurring revenue as written in words: each charge in list order, multiplied then divided, rounded once.
qint64 referenceMRR(const QList<EventPoint>& points, const QDateTime& t) {
    // Fractions are kept until the end. Three weekly charges of 1 are 4.33 each and sum to 13,
    // whereas rounding each one first would give 12.
    double sum = 0;
    for (const EventPoint& p : points) {
        // Dropping later points here keeps the age below from being negative. A charge exactly at
        // t stays in with age 0.
        if (p.date > t || p.amount <= 0)
            continue;
        if (p.kind != SaleKind::subscriptionStarted && p.kind != SaleKind::renewal &&
            p.kind != SaleKind::trialConverted)
            continue;
        // Age in seconds with the milliseconds kept, so a charge one millisecond short of its
        // limit still counts.
        const double age = double(p.date.msecsTo(t)) / 1'000.0;
        // Each charge counts for one billing period: 7, 30 or 365 days. The comparisons are
        // strict, so a weekly charge exactly 604,800 seconds old is already out. The amount is
        // scaled to a month, so a weekly 1,000 adds 4,333.33 and a yearly 12,000 adds 1,000.
        switch (inferBillingPeriod(p.product)) {
        case Analytics::BillingPeriod::weekly:
            if (age < 604'800)
                sum += double(p.amount) * 52.0 / 12.0;
            break;
        case Analytics::BillingPeriod::monthly:
            if (age < 2'592'000)
                sum += double(p.amount);
            break;
        case Analytics::BillingPeriod::yearly:
            if (age < 31'536'000)
                sum += double(p.amount) / 12.0;
            break;
        }
    }
    // std::round takes halves away from zero: a yearly charge of 6 is 0.5 a month and becomes 1.
    return qint64(std::round(sum));
}

// The figures as defined, one full scan per window sum.
KPIs referenceKPIs(const QList<EventPoint>& points, const QDateTime& now, const Calendar& calendar) {
    // A window with an invalid end sums to 0 instead of reaching sumBetween.
    const auto sum = [&](const QDateTime& from, const QDateTime& to) {
        return from.isValid() && to.isValid() ? Analytics::sumBetween(points, from, to) : 0;
    };
    // Slots are 3,600 seconds of elapsed time from the base, so they do not follow the wall clock
    // across a daylight saving change.
    const auto hours = [&](const QDateTime& base, int count) {
        std::vector<qint64> values;
        for (int i = 0; i < count; ++i)
            values.push_back(sum(base.addSecs(i * 3'600), base.addSecs((i + 1) * 3'600)));
        return Analytics::runningTotals(values);
    };
    // Slots are calendar days, so their edges stay on local midnights and a slot lasts 23 or 25
    // hours on a change day.
    const auto days = [&](const QDateTime& base, int count) {
        std::vector<qint64> values;
        for (int i = 0; i < count; ++i) {
            const QDateTime start = calendar.addDays(base, i);
            values.push_back(sum(start, calendar.addDays(start, 1)));
        }
        return Analytics::runningTotals(values);
    };
    const QDateTime todayStart = calendar.startOfDay(now);
    const QDateTime yesterdayStart = calendar.addDays(todayStart, -1);
    const QDateTime monthStart = calendar.monthInterval(now).start;
    const QDateTime previousMonthStart = calendar.addMonths(monthStart, -1);
    // Takes the same elapsed time into the previous month, capped at that month's end. On 31 March
    // at 10:00 more than 30 days have passed, which from 1 February would reach into March, so the
    // cap leaves the whole of February.
    const QDateTime previousMonthEnd =
        std::min(monthStart, previousMonthStart.addMSecs(monthStart.msecsTo(now)));
    const QDateTime last30Start = now.addSecs(-2'592'000);
    // Windows leave out their end, so one extra second is needed for a sale exactly at now to
    // count.
    const QDateTime end = now.addSecs(1);
    // Difference between local dates, 0 on the first of the month. The series below adds one so
    // that today has an entry.
    const int wholeDays = int(calendar.date(monthStart).daysTo(calendar.date(now)));
    const int previousDays = calendar.date(previousMonthStart).daysInMonth();

    KPIs kpis;
    // The previous figure stops 24 hours before now, for a like-for-like comparison, while the
    // comparison series covers all 24 slots of yesterday. The sparkline ends with the slot of the
    // current hour.
    kpis.today = {sum(todayStart, end), sum(yesterdayStart, now.addSecs(-86'400)),
                  hours(todayStart, calendar.local(now).time().hour() + 1), hours(yesterdayStart, 24), 24};
    // The longer of the two months sets the slot count, so neither series can have more entries
    // than slots: 31 in March although February gives 28.
    kpis.month = {sum(monthStart, end), sum(previousMonthStart, previousMonthEnd),
                  days(monthStart, wholeDays + 1), days(previousMonthStart, previousDays),
                  std::max(calendar.date(now).daysInMonth(), previousDays)};
    // The two totals are rolling windows, 30 to 0 and 60 to 30 days before now. The comparison
    // series uses calendar days instead, from 59 to 30 days before today.
    kpis.last30 = {sum(last30Start, end), sum(now.addSecs(-5'184'000), last30Start),
                   Analytics::runningTotals(Analytics::bucketTotals(points, ChartRange::d30, now, calendar)),
                   days(calendar.addDays(todayStart, -59), 30), 30};
    // Eight weekly samples, oldest first: k = 7 is seven weeks ago and k = 0 is now, so the last
    // sample equals the current figure. There is no comparison series.
    std::vector<qint64> samples;
    for (int k = 7; k >= 0; --k)
        samples.push_back(referenceMRR(points, now.addSecs(-k * 604'800)));
    kpis.mrr = {referenceMRR(points, now), referenceMRR(points, last30Start), samples, {}, 8};
    return kpis;
}

// The fixed seed repeats the same history on each run. Taking remainders of std::mt19937 instead
// of using a standard distribution also keeps it the same across standard libraries, whose
// distributions may differ. The points are not sorted by date.
QList<EventPoint> randomPoints(const QDateTime& now, int count, unsigned seed) {
    const char* products[] = {"Pro Monthly", "Pro Weekly", "Pro Annual", "Lifetime", "12 Months"};
    std::mt19937 random(seed);
    QList<EventPoint> points;
    for (int i = 0; i < count; ++i) {
        // Casts 0 to 8 straight to SaleKind, so changing that enumeration's values changes which
        // kinds this history covers.
        const SaleKind kind = SaleKind(random() % 9);
        const qint64 magnitude = qint64(random() % 5'000);
        const std::optional<QString> product =
            random() % 6 == 0 ? std::nullopt : std::optional(QString::fromLatin1(products[random() % 5]));
        // Some points fall after now and exactly on hour edges.
        const qint64 offset =
            random() % 4 == 0 ? qint64(random() % 400) * 3'600'000 : qint64(random() % (400LL * 86'400'000));
        points.append(point(
            {now.addMSecs(-offset + 7'200'000), isReversal(kind) ? -magnitude : magnitude, kind, product}));
    }
    return points;
}

// Each moment sits on an edge where windows are easily cut wrongly. In the first row yesterday had
// only 23 hours, so 24 hours before now is 23:30 on 29 March, half an hour before yesterday began,
// and the window for today's previous figure ends before it starts.
TEST(KPIs, MatchTheDefinitionsOnRandomHistory) {
    const Calendar calendar = berlin();
    const char* moments[] = {
        "2025-03-30T22:30:00Z", // 00:30 on the day after the spring change
        "2025-03-31T08:00:00Z", // 31 March 10:00
        "2025-02-15T11:00:00Z", // mid February
        "2025-10-26T12:00:00Z", // the 25-hour day
        "2025-03-01T00:00:00Z", // 01:00 on the first of the month
        "2025-12-31T22:59:59Z", // the last second of the year
    };
    for (const char* moment : moments) {
        SCOPED_TRACE(moment);
        const QDateTime now = utc(moment);
        const QList<EventPoint> points = randomPoints(now, 4'000, 3);
        EXPECT_EQ(computeKPIs(points, now, calendar), referenceKPIs(points, now, calendar));
    }
}

// Thirty minutes into the day, so each window edge has a sale right on it or just beside it. The
// amounts use different decimal places, so a wrong total shows which sale was counted or missed.
TEST(KPIs, TodayJustAfterMidnight) {
    const Calendar calendar = berlin();
    const QDateTime now = utc("2025-06-09T22:30:00Z"); // 00:30 on 10 June
    const QList<EventPoint> points = {
        sale(utc("2025-06-08T22:00:00Z"), 1),  // yesterday 00:00: counted
        sale(utc("2025-06-08T22:29:59Z"), 10), // yesterday before 00:30: counted
        sale(now.addSecs(-86'400), 100),       // exactly dayAgo: not counted
        sale(utc("2025-06-09T22:10:00Z"), 1'000),
        point({utc("2025-06-09T22:20:00Z"), -300, SaleKind::refund}),
        sale(now, 5'000), // exactly now
    };
    const KPIs kpis = computeKPIs(points, now, calendar);
    // 1,000 - 300 + 5,000: the refund subtracts, and the sale exactly at now is included.
    EXPECT_EQ(kpis.today.current, 5'700);
    EXPECT_EQ(kpis.today.previous, 11);
    EXPECT_EQ(kpis.today.sparkline, std::vector<qint64>{5'700});
    EXPECT_EQ(kpis.today.comparison.size(), 24u);
    // The whole of yesterday, 1 + 10 + 100, including the sale that the previous figure of 11 cuts
    // off.
    EXPECT_EQ(kpis.today.comparison.back(), 111);
    EXPECT_EQ(kpis.today.slotCount, 24);
    EXPECT_EQ(kpis.month.current, 5'811); // yesterday is in June too
    EXPECT_EQ(kpis.last30.current, 5'811);
    EXPECT_EQ(kpis.last30.sparkline.size(), 30u);
    EXPECT_EQ(kpis.last30.sparkline.back(), 5'811);
}

// Running totals may fall. The sale at 10:15 local time puts 800 in slot 10, the refund at 11:15
// lowers slot 11 to 300, and slot 12 has no points and carries 300 on. At 12:30 there are 13
// slots, 0 to 12.
TEST(KPIs, RefundStepsTheSparklineDown) {
    const QDateTime now = utc("2025-06-10T10:30:00Z"); // 12:30
    const QList<EventPoint> points = {sale(utc("2025-06-10T08:15:00Z"), 800),
                                      point({utc("2025-06-10T09:15:00Z"), -500, SaleKind::refund})};
    const std::vector<qint64> sparkline = computeKPIs(points, now, berlin()).today.sparkline;
    ASSERT_EQ(sparkline.size(), 13u);
    EXPECT_EQ(sparkline[10], 800);
    EXPECT_EQ(sparkline[11], 300);
    EXPECT_EQ(sparkline[12], 300);
}

// The sparkline has one entry for each day so far and the comparison one for each day of the
// previous month. The previous total follows the time elapsed: 406 is 1 + 2 + ... + 28, and on 1
// March it turns from 0 to 1 once local noon has passed, when the sale of 1 February comes into
// the window.
TEST(KPIs, MonthSlotsAndThePreviousMonth) {
    const Calendar calendar = berlin();
    struct MonthCase {
        const char* now;
        size_t sparkline;
        size_t comparison;
        int slotCount;
        qint64 previous; // of the fixture below
    };
    // One sale at noon on each of 1 to 28 February and on 1 March, amount = day of month.
    QList<EventPoint> points;
    for (int day = 1; day <= 28; ++day)
        points.append(sale(QDateTime(QDate(2025, 2, day), QTime(12, 0), QTimeZone("Europe/Berlin")), day));
    points.append(sale(utc("2025-03-01T11:00:00Z"), 1'000));
    const MonthCase cases[] = {
        {"2025-03-31T08:00:00Z", 31, 28, 31, 406}, // the whole of February
        {"2025-02-15T10:00:00Z", 15, 31, 31, 0},
        {"2025-03-01T09:00:00Z", 1, 28, 31, 0}, // first day: one entry; before noon of 1 Feb
        {"2025-03-01T12:00:00Z", 1, 28, 31, 1},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.now);
        const KPIValue month = computeKPIs(points, utc(c.now), calendar).month;
        EXPECT_EQ(month.sparkline.size(), c.sparkline);
        EXPECT_EQ(month.comparison.size(), c.comparison);
        EXPECT_EQ(month.slotCount, c.slotCount);
        EXPECT_EQ(month.previous, c.previous);
    }
}

// The rows come in pairs around the age limits, one just inside and one exactly on the limit,
// which is out. Names match in any letter case.
TEST(RecurringRevenue, Estimates) {
    const QDateTime t = utc("2025-06-10T12:00:00Z");
    struct MRRCase {
        const char* name;
        QList<EventPoint> points;
        qint64 mrr;
    };
    const MRRCase cases[] = {
        {"weekly renewal 6 days old",
         {point({t.addDays(-6), 1'000, SaleKind::renewal, u"Pro WEEK pass"_qs})},
         4'333},
        {"weekly renewal exactly 7 days old",
         {point({t.addSecs(-604'800), 1'000, SaleKind::renewal, u"weekly"_qs})},
         0},
        {"annual conversion 364 days old",
         {point({t.addDays(-364), 12'000, SaleKind::trialConverted, u"ANNUAL"_qs})},
         1'000},
        {"annual conversion 365 days old",
         {point({t.addDays(-365), 12'000, SaleKind::trialConverted, u"ANNUAL"_qs})},
         0},
        {"no name is monthly for 30 days",
         {point({t.addSecs(-2'591'999), 700, SaleKind::subscriptionStarted}),
          point({t.addSecs(-2'592'000), 700, SaleKind::subscriptionStarted})},
         700},
        {"points after t never count", {point({t.addMSecs(1), 700, SaleKind::renewal})}, 0},
        {"non-charges never count",
         {point({t, 700, SaleKind::purchase}), point({t, 700, SaleKind::trialStarted}),
          point({t, -700, SaleKind::refund}), point({t, 700, SaleKind::cancellation}),
          point({t, 700, SaleKind::other}), point({t, 0, SaleKind::renewal})},
         0},
        // 3 × 1 × 52 / 12 = 13 exactly only when each charge is scaled before summing.
        {"three weekly charges of 1",
         {point({t, 1, SaleKind::renewal, u"week"_qs}), point({t, 1, SaleKind::renewal, u"week"_qs}),
          point({t, 1, SaleKind::renewal, u"week"_qs})},
         13},
        {"half rounds away from zero", {point({t, 6, SaleKind::renewal, u"year"_qs})}, 1},
    };
    for (const MRRCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Analytics::mrr(c.points, t), c.mrr);
        // Holds the reference to the same hand-worked numbers, so the random comparison rests on a
        // checked formula.
        EXPECT_EQ(Analytics::mrr(c.points, t), referenceMRR(c.points, t));
    }
}

// Yearly wins over weekly when a name contains both words. "12 months" must appear as written,
// with one space, to mean yearly; "12 mo" and a double space fall through to monthly, as do an
// empty and a missing name.
TEST(RecurringRevenue, InferBillingPeriod) {
    struct PeriodCase {
        std::optional<QString> name;
        Analytics::BillingPeriod period;
    };
    const PeriodCase cases[] = {
        {std::nullopt, Analytics::BillingPeriod::monthly},
        {u""_qs, Analytics::BillingPeriod::monthly},
        {u"Pro"_qs, Analytics::BillingPeriod::monthly},
        {u"Weekly Pass"_qs, Analytics::BillingPeriod::weekly},
        {u"Week of the YEAR"_qs, Analytics::BillingPeriod::yearly},
        {u"Annual"_qs, Analytics::BillingPeriod::yearly},
        {u"Pro 12 Months"_qs, Analytics::BillingPeriod::yearly},
        {u"Pro 12 mo"_qs, Analytics::BillingPeriod::monthly},
        {u"Pro 12  months"_qs, Analytics::BillingPeriod::monthly},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name.value_or(u"(none)"_qs).toStdString());
        EXPECT_EQ(inferBillingPeriod(c.name), c.period);
    }
    EXPECT_EQ(storedText(Analytics::BillingPeriod::yearly), u"yearly");
}

} // namespace
