/*
 * Checks the figures of a widget snapshot: the totals and counts of today and of yesterday up to
 * the same time, the hour and day buckets, the recent sales, and the amounts in an app's own
 * currency. Each test fills a store of its own with sales at chosen moments and passes in the
 * rates, the calendar and `now`, so the expected values are fixed numbers in minor units. The
 * first tests build a snapshot from scratch in one call. The parameterised test at the end keeps a
 * builder between two moments, stores or removes something in between, and requires the builder's
 * result to equal a build from the store.
 */
#include "core/widgetfeed/widgetsnapshotbuilder.h"

#include "core/salefixtures.h"
#include "model/calendar.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"
#include "support/temporaryhome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A fixed zone with daylight saving, so that day and hour boundaries come out the same on any
// machine and the 23-hour and 25-hour days can be tested.
const QTimeZone berlin("Europe/Berlin");
const Calendar calendar(berlin, Qt::Monday);

QDateTime local(QDate day, QTime time) {
    return QDateTime(day, time, berlin);
}

QDateTime utc(QDate day, QTime time) {
    return QDateTime(day, time, Qt::UTC);
}

// Stands in for the image library: a recognisable "thumbnail", none for data that is no image.
std::optional<QByteArray> fakeThumbnail(const QByteArray& image, int maxPixels) {
    if (image == "not an image")
        return std::nullopt;
    // The requested size becomes part of the bytes, so a test sees which limit the builder asked
    // for: "png bytes" at 64 gives "thumb64:png bytes".
    return "thumb" + QByteArray::number(maxPixels) + ":" + image;
}

class WidgetSnapshotBuilderTest : public testing::Test {
protected:
    // Runs after the members below are constructed, so the defaults already exist. A test that
    // needs another base currency overrides this before it calls build().
    WidgetSnapshotBuilderTest() { defaults.set("baseCurrency", QString("USD")); }

    StoreContext& context() { return store->mainContext(); }

    // Reads the store and the defaults at the moment of the call, so sales and settings must be in
    // place before it. A test about conversion passes its own rates instead of the fallback ones.
    WidgetSnapshot build(const QDateTime& now, const FXRates& rates = FXRates::fallback()) {
        return buildWidgetSnapshot(context(), rates, now, calendar,
                                   {.defaults = defaults, .thumbnail = fakeThumbnail});
    }

    // A null app stores a sale that belongs to no app. The amount is in minor units and is
    // negative for a refund.
    SaleEvent add(const QString& id, const TrackedApp* app, const QDateTime& at, qint64 minor,
                  SaleKind kind = SaleKind::purchase,
                  SaleEnvironment environment = SaleEnvironment::production) {
        SaleEvent sale =
            fixtureSale(id, app ? std::optional(app->id) : std::nullopt, at, minor, kind, environment);
        context().insert(sale);
        return sale;
    }

    // Declared first because the path of the defaults is taken from it; members are destroyed in
    // reverse order, so the directory also outlives the defaults and the store.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<Store> store = Store::makeSharedContainer(false);
};

// Keeps the order of the list, so comparing the ids checks both which sales were chosen and how
// they are sorted.
QStringList saleIDs(const QList<WidgetSnapshot::Sale>& sales) {
    QStringList ids;
    for (const auto& sale : sales)
        ids << sale.id;
    return ids;
}

} // namespace

TEST_F(WidgetSnapshotBuilderTest, EmptyStore) {
    defaults.set("baseCurrency", QString("CHF"));
    // The odd minutes and seconds show that bucket starts are cut to the full hour and to
    // midnight, while generatedAt keeps the exact moment.
    const QDateTime now = local(QDate(2026, 6, 10), QTime(14, 30, 15));
    const WidgetSnapshot snapshot = build(now);
    EXPECT_EQ(snapshot.baseCurrency, "CHF");
    EXPECT_TRUE(snapshot.apps.isEmpty());
    EXPECT_TRUE(snapshot.recentSales.isEmpty());
    EXPECT_EQ(snapshot.todayTotalMinor, 0);
    EXPECT_EQ(snapshot.yesterdaySameTimeMinor, 0);
    EXPECT_EQ(snapshot.todaySalesCount, 0);
    EXPECT_FALSE(snapshot.privacyMode);
    EXPECT_EQ(snapshot.generatedAt, now);
    ASSERT_EQ(snapshot.hourly.size(), 24);
    ASSERT_EQ(snapshot.daily.size(), 7);
    // The last bucket is the hour that contains now, 14:00, and the first lies 23 hours before it,
    // 15:00 on the day before. The seven days likewise end with today: 4 to 10 June.
    EXPECT_EQ(snapshot.hourly.first().start, local(QDate(2026, 6, 9), QTime(15, 0)));
    EXPECT_EQ(snapshot.hourly.last().start, local(QDate(2026, 6, 10), QTime(14, 0)));
    EXPECT_EQ(snapshot.daily.first().start, local(QDate(2026, 6, 4), QTime(0, 0)));
    EXPECT_EQ(snapshot.daily.last().start, local(QDate(2026, 6, 10), QTime(0, 0)));
    for (const auto& bucket : snapshot.hourly + snapshot.daily)
        EXPECT_TRUE(bucket.perApp.empty());
}

TEST_F(WidgetSnapshotBuilderTest, FiguresOfAnOrdinaryDay) {
    TrackedApp euro = fixtureApp("Euro app", 1, QString("EUR"));
    euro.iconData = QByteArray("png bytes");
    TrackedApp plain = fixtureApp("Plain app", 0);
    TrackedApp lower = fixtureApp("Lower app", 2, QString("usd"));
    // An icon that cannot be turned into a thumbnail must leave the entry without one, just like
    // an app that has no icon data.
    lower.iconData = QByteArray("not an image");
    for (const TrackedApp& app : {euro, plain, lower})
        context().insert(app);

    const QDate today(2026, 6, 10);
    const QDateTime now = local(today, QTime(14, 30));
    add("at-start-of-today", &euro, local(today, QTime(0, 0)), 1000);
    add("refund", &euro, local(today, QTime(9, 15)), -250, SaleKind::refund);
    add("trial", &plain, local(today, QTime(10, 0)), 0, SaleKind::trialStarted);
    // One second before 14:00, so it has to land in the 13:00 bucket.
    add("no-app", nullptr, local(today, QTime(13, 59, 59)), 500);
    add("sandbox", &plain, local(today, QTime(11, 0)), 9999, SaleKind::purchase, SaleEnvironment::sandbox);
    // At 16:30, later than now but still today: it counts in today's figures and in the day
    // bucket, yet no hour bucket reaches that far.
    add("future", &lower, now.addSecs(7200), 300);
    // Exactly 24 hours back. The span of yesterday's figure excludes its end, so this sale is left
    // out of it although it still appears among the recent sales.
    add("same-time-yesterday", &euro, now.addSecs(-86'400), 300);
    add("start-of-yesterday", &plain, local(today.addDays(-1), QTime(0, 0)), 200);
    add("six-days-ago", &plain, local(today.addDays(-6), QTime(8, 0)), 700);
    // Two days older than the first day bucket. With seven other sales listed there would be room
    // for it as the eighth, so its absence shows that recent sales are limited by age as well as
    // by number.
    add("eight-days-ago", &plain, local(today.addDays(-8), QTime(8, 0)), 800);
    defaults.set("privacyMode", true);

    // One euro buys 1.25 dollars: a dollar is 0.8 euro.
    const WidgetSnapshot snapshot = build(now, FXRates{{{"EUR", 1.0}, {"USD", 1.25}}, QString("2026-06-10")});

    EXPECT_EQ(snapshot.todayTotalMinor, 1000 - 250 + 0 + 500 + 300);
    EXPECT_EQ(snapshot.todaySalesCount, 3); // not the refund, not the trial
    // Only the sale at yesterday's midnight: the start of the span is included, its end is not.
    EXPECT_EQ(snapshot.yesterdaySameTimeMinor, 200);
    EXPECT_TRUE(snapshot.privacyMode); // amounts are still filled in

    ASSERT_EQ(snapshot.apps.size(), 3);
    // The entries follow the sort index, 0, 1, 2, and not the order of insertion, which was euro,
    // plain, lower. The tie holds references into the snapshot, which must therefore outlive these
    // names.
    const auto& [plainEntry, euroEntry, lowerEntry] =
        std::tie(snapshot.apps[0], snapshot.apps[1], snapshot.apps[2]);
    EXPECT_EQ(plainEntry.id, uuidText(plain.id));
    EXPECT_EQ(plainEntry.currency, "USD");
    EXPECT_EQ(plainEntry.todayMinor, 0);
    EXPECT_EQ(plainEntry.todaySalesCount, 0);
    EXPECT_EQ(plainEntry.yesterdaySameTimeMinor, 200);
    EXPECT_EQ(plainEntry.iconPNG, std::nullopt);

    EXPECT_EQ(euroEntry.currency, "EUR");
    EXPECT_EQ(euroEntry.todayMinor, 750);
    // 1000 cents times 0.8 is 800 and -250 times 0.8 is -200, which leaves 600 euro cents against
    // 750 in the base currency.
    EXPECT_EQ(euroEntry.todayAppMinor, 800 - 200);
    EXPECT_EQ(euroEntry.todaySalesCount, 1);
    EXPECT_EQ(euroEntry.yesterdaySameTimeMinor, 0);
    EXPECT_EQ(euroEntry.iconPNG, QByteArray("thumb64:png bytes"));

    EXPECT_EQ(lowerEntry.currency, "usd");
    EXPECT_EQ(lowerEntry.todayAppMinor, 300); // same currency in other letter case: no conversion
    EXPECT_EQ(lowerEntry.iconPNG, std::nullopt);

    EXPECT_EQ(saleIDs(snapshot.recentSales),
              (QStringList{"future", "no-app", "refund", "at-start-of-today", "same-time-yesterday",
                           "start-of-yesterday", "six-days-ago"}));
    const WidgetSnapshot::Sale& noApp = snapshot.recentSales[1];
    // A sale without an app gets placeholder values, and its amount is shown in the base currency.
    // The buckets file it under the same "unknown" key.
    EXPECT_EQ(noApp.appID, "unknown");
    EXPECT_EQ(noApp.appName, "");
    EXPECT_EQ(noApp.colorHex, "#888888");
    EXPECT_EQ(noApp.appCurrency, "USD");
    const WidgetSnapshot::Sale& refund = snapshot.recentSales[2];
    EXPECT_EQ(refund.kind, "refund");
    EXPECT_EQ(refund.amountBaseMinor, -250);
    EXPECT_EQ(refund.amountAppMinor, -200);
    EXPECT_EQ(refund.appCurrency, "EUR");
    EXPECT_EQ(refund.appName, "Euro app");

    const QString euroKey = uuidText(euro.id);
    const auto hourAt = [&](int hour) {
        for (const auto& bucket : snapshot.hourly) {
            if (bucket.start == local(today, QTime(hour, 0)))
                return bucket.perApp;
        }
        // Differs from an empty map, so an hour that has no bucket at all cannot pass for an hour
        // without sales in the check of 14:00 below.
        return std::map<QString, qint64>{{"missing", 0}};
    };
    EXPECT_EQ(hourAt(9), (std::map<QString, qint64>{{euroKey, -250}}));
    EXPECT_EQ(hourAt(13), (std::map<QString, qint64>{{"unknown", 500}}));
    EXPECT_EQ(hourAt(14), (std::map<QString, qint64>{})); // the future sale is past the last hour
    EXPECT_EQ(snapshot.daily.first().perApp, (std::map<QString, qint64>{{uuidText(plain.id), 700}}));
    // The plain app has an entry of 0 because its trial of today still creates one; its sandbox
    // sale of 9999 adds nothing.
    EXPECT_EQ(snapshot.daily.last().perApp,
              (std::map<QString, qint64>{
                  {euroKey, 750}, {uuidText(plain.id), 0}, {"unknown", 500}, {uuidText(lower.id), 300}}));
}

TEST_F(WidgetSnapshotBuilderTest, MissingRateFallsBackToTheBaseAmount) {
    const TrackedApp euro = fixtureApp("Euro app", 0, QString("EUR"));
    context().insert(euro);
    const QDateTime now = local(QDate(2026, 6, 10), QTime(14, 30));
    add("s", &euro, now.addSecs(-60), 1000);
    // The base currency is USD and has no rate here, so nothing can be converted into the app's
    // euros.
    const WidgetSnapshot snapshot = build(now, FXRates{{{"EUR", 1.0}}, std::nullopt});
    EXPECT_EQ(snapshot.apps[0].todayMinor, 1000);
    EXPECT_EQ(snapshot.apps[0].todayAppMinor, 1000);
    EXPECT_EQ(snapshot.recentSales[0].amountAppMinor, 1000);
    // The currency falls back together with the amount. Otherwise 1000 dollar cents would be
    // labelled as euros.
    EXPECT_EQ(snapshot.recentSales[0].appCurrency, "USD");
}

TEST_F(WidgetSnapshotBuilderTest, RecentSalesAreTheNewestEightThatAreNotTrialsOrCancellations) {
    const TrackedApp app = fixtureApp("App", 0);
    context().insert(app);
    const QDateTime now = local(QDate(2026, 6, 10), QTime(20, 0));
    // Ten minutes apart, from 19:50 for sale-0 back to 18:20 for sale-9, so a higher number is an
    // older sale.
    for (int i = 0; i < 10; ++i)
        add(QString("sale-%1").arg(i), &app, now.addSecs(-600 * (i + 1)), 100);
    // The newest event of all; it would head the list if cancellations were not filtered out
    // before the eight are taken.
    add("cancel", &app, now.addSecs(-1), 0, SaleKind::cancellation);
    const WidgetSnapshot snapshot = build(now);
    EXPECT_EQ(saleIDs(snapshot.recentSales),
              (QStringList{"sale-0", "sale-1", "sale-2", "sale-3", "sale-4", "sale-5", "sale-6", "sale-7"}));
    // The limit of eight applies to the list alone: all ten sales count, and the cancellation does
    // not.
    EXPECT_EQ(snapshot.todaySalesCount, 10);
}

TEST_F(WidgetSnapshotBuilderTest, DaylightSavingDays) {
    const TrackedApp app = fixtureApp("App", 0);
    context().insert(app);
    const QString key = uuidText(app.id);

    // A 23-hour day: the same time yesterday is 24 hours back, an hour off yesterday's clock time.
    {
        const QDateTime now = local(QDate(2026, 3, 29), QTime(12, 0)); // 10:00 UTC
        // The boundary is 10:00 UTC on 28 March. This sale lies a minute before it and the next
        // one half an hour after; the different amounts, 11 and 13, tell which of them was
        // counted.
        add("spring-before", &app, utc(QDate(2026, 3, 28), QTime(9, 59)), 11);
        add("spring-after", &app, utc(QDate(2026, 3, 28), QTime(10, 30)), 13); // 11:30 on yesterday's clock
        const WidgetSnapshot snapshot = build(now);
        EXPECT_EQ(snapshot.yesterdaySameTimeMinor, 11);
        EXPECT_EQ(snapshot.hourly.first().start, utc(QDate(2026, 3, 28), QTime(11, 0)));
        EXPECT_EQ(snapshot.hourly.last().start, utc(QDate(2026, 3, 29), QTime(10, 0)));
        // Midnight on 29 March is still winter time, UTC+1, hence 23:00 UTC on the day before.
        EXPECT_EQ(snapshot.daily.last().start, utc(QDate(2026, 3, 28), QTime(23, 0)));
        EXPECT_EQ(snapshot.daily[5].start, utc(QDate(2026, 3, 27), QTime(23, 0)));
        // The whole of 28 March holds both sales, 11 + 13, although only the first fell before the
        // same time yesterday.
        EXPECT_EQ(snapshot.daily[5].perApp, (std::map<QString, qint64>{{key, 24}}));
    }
    // A 25-hour day, late in the evening: 24 hours back is already today, so a sale early today is also
    // yesterday's up to the same time.
    {
        // 24 hours back is 22:30 UTC on 24 October, which is 00:30 on the 25th in Berlin. The sale
        // at 00:10 lies before that and after midnight, so it belongs to both figures. The spring
        // sales in the same store are months too old to matter.
        const QDateTime now = local(QDate(2026, 10, 25), QTime(23, 30));        // 22:30 UTC
        add("autumn-early", &app, utc(QDate(2026, 10, 24), QTime(22, 10)), 17); // 00:10 today
        const WidgetSnapshot snapshot = build(now);
        EXPECT_EQ(snapshot.todayTotalMinor, 17);
        EXPECT_EQ(snapshot.yesterdaySameTimeMinor, 17);
        EXPECT_EQ(snapshot.apps[0].yesterdaySameTimeMinor, 17);
        EXPECT_EQ(snapshot.daily.last().start, utc(QDate(2026, 10, 24), QTime(22, 0)));
        EXPECT_EQ(snapshot.daily.last().perApp, (std::map<QString, qint64>{{key, 17}}));
        // Hours are exact hours: the repeated 02:00 appears twice, 23 hours are 23 buckets back.
        EXPECT_EQ(snapshot.hourly.last().start, utc(QDate(2026, 10, 25), QTime(22, 0)));
        EXPECT_EQ(snapshot.hourly.first().start, utc(QDate(2026, 10, 24), QTime(23, 0)));
    }
}

TEST_F(WidgetSnapshotBuilderTest, AppAmountsAreConvertedSaleBySale) {
    const TrackedApp euro = fixtureApp("Euro app", 0, QString("EUR"));
    context().insert(euro);
    const QDateTime now = local(QDate(2026, 6, 10), QTime(14, 30));
    struct Case {
        const char* id;
        const char* currency;
        qint64 minor;
        qint64 inEuro; // each sale rounded on its own
    };
    // Rounding after adding up would give other sums: three cents make 2.4, so 2 instead of 3, and
    // 200 yen make 125 euro cents instead of 126. The lower-case codes check that letter case does
    // not matter for the rate.
    const Case cases[] = {
        {"cent-1", "USD", 1, 1},   {"cent-2", "USD", 1, 1},   {"cent-3", "usd", 1, 1}, // 0.008 € each
        {"yen-1", "JPY", 100, 63}, {"yen-2", "JPY", 100, 63},                          // 0.625 € each
        {"euro", "eur", 250, 250},
    };
    qint64 expected = 0;
    for (const Case& c : cases) {
        // The sale's own currency and amount are replaced afterwards. The conversion has to start
        // from these: 100 yen give 63 euro cents, while 100 dollar cents would give 80.
        SaleEvent sale = fixtureSale(c.id, euro.id, now.addSecs(-60), c.minor);
        sale.currency = c.currency;
        sale.amountMinor = c.minor;
        context().insert(sale);
        expected += c.inEuro;
    }
    const WidgetSnapshot snapshot =
        build(now, FXRates{{{"EUR", 1.0}, {"USD", 1.25}, {"JPY", 160.0}}, QString("2026-06-10")});
    // 3 from the cents, 126 from the yen and 250 already in euros: 379.
    EXPECT_EQ(snapshot.apps[0].todayAppMinor, expected);
}

namespace {

// A store whose snapshot was built once, at `first`, before the change of a case.
struct AdditionStore {
    static inline const QDate today{2026, 6, 10};
    static inline const QDateTime first{today, QTime(14, 20), berlin};

    // As in the fixture above, the home comes first because the defaults take their path from it.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<Store> store = Store::makeSharedContainer(false);
    TrackedApp euro = fixtureApp("Euro app", 1, QString("EUR"));
    TrackedApp plain = fixtureApp("Plain app", 0);

    StoreContext& context() { return store->mainContext(); }
    // Returns the id it was given, so a case can store a sale and announce it in one expression. A
    // sale whose result is dropped stays unannounced.
    QString add(const QString& id, const TrackedApp* app, const QDateTime& at, qint64 minor,
                SaleKind kind = SaleKind::purchase,
                SaleEnvironment environment = SaleEnvironment::production) {
        context().insert(
            fixtureSale(id, app ? std::optional(app->id) : std::nullopt, at, minor, kind, environment));
        return id;
    }
};

struct AdditionCase {
    const char* name;
    QDateTime later;                                   // the second build's now
    // Receives the store as an argument because the cases are created before the test that owns
    // the store.
    std::function<QStringList(AdditionStore&)> change; // gives the ids of the sales it announces
};

// GoogleTest finds this overload through the type's namespace and uses it to name the parameter in
// a failure message.
void PrintTo(const AdditionCase& test, std::ostream* out) {
    *out << test.name;
}

class WidgetSnapshotAdditionTest : public testing::TestWithParam<AdditionCase> {
protected:
    // Created anew for each case, so the changes of one case do not reach the next.
    AdditionStore s;
};

const QDate day = AdditionStore::today;
const QDateTime tenMinutesLater = AdditionStore::first.addSecs(600);

} // namespace

// A build after sales were stored, which may add them to the kept sums, equals a rebuild from the store.
TEST_P(WidgetSnapshotAdditionTest, EqualsARebuild) {
    const AdditionCase& test = GetParam();
    const FXRates rates{{{"EUR", 1.0}, {"USD", 1.25}}, QString("2026-06-10")};
    s.defaults.set("baseCurrency", QString("USD"));
    s.euro.iconData = QByteArray("png bytes");
    s.context().insert(s.euro);
    s.context().insert(s.plain);
    // Ten sales at one moment, so that the newest eight are chosen among equals.
    for (int i = 0; i < 10; ++i)
        s.add(QString("tie-%1").arg(i), i % 2 ? &s.euro : &s.plain, local(day, QTime(14, 0)), 100 + i % 3);
    // Newer than the ten tied sales, but a trial, so it must not take one of the places among the
    // recent sales.
    s.add("trial", &s.plain, local(day, QTime(14, 1)), 0, SaleKind::trialStarted);
    s.add("morning", &s.euro, local(day, QTime(8, 0)), 900);
    // At 14:19 yesterday, so it is already part of yesterday's figure in the first build at 14:20.
    // The next sale, at 14:25, joins it only when now has moved on to 14:30.
    s.add("yesterday-before", &s.plain, s.first.addSecs(-86'400 - 60), 400);
    s.add("yesterday-between", &s.euro, s.first.addSecs(-86'400 + 300), 300); // passed by the later build
    // At 15:10 yesterday: still outside at 14:30, but inside for the case whose second build is at
    // 15:20.
    s.add("yesterday-after", &s.plain, s.first.addSecs(-86'400 + 3000), 200);
    s.add("four-days-ago", &s.plain, local(day.addDays(-4), QTime(12, 0)), 700);

    WidgetSnapshotBuilder builder;
    const WidgetSnapshotSources sources{.defaults = s.defaults, .thumbnail = fakeThumbnail};
    // Gives the builder its kept state for 14:20. It has to run before the change, or the new
    // sales would already be in the sums that adding() starts from.
    builder.rebuild(s.context(), rates, s.first, calendar, sources);
    const QStringList ids = test.change(s);
    const WidgetSnapshot added = builder.adding(ids, s.context(), rates, test.later, calendar, sources);
    // Compares the complete snapshots with the same store, rates and moment. It holds whether the
    // builder added to its sums or started again.
    EXPECT_EQ(added, buildWidgetSnapshot(s.context(), rates, test.later, calendar, sources));
}

// The last argument names each instance after its case. GoogleTest requires these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Batches, WidgetSnapshotAdditionTest,
    testing::Values(
        AdditionCase{"TodayOnly", tenMinutesLater,
                     [](AdditionStore& s) {
                         // The same moment as the ten stored sales, so the choice among equals has
                         // to come out as it would in a rebuild.
                         const QDateTime tie = local(day, QTime(14, 0));
                         // A braced list is evaluated from left to right, so the sales are stored
                         // in the order in which their ids are announced. Several of them must
                         // leave today's sums alone: the one two days ahead, the sandbox one and
                         // the one 400 days old.
                         return QStringList{
                             s.add("new-tie-a", &s.euro, tie, 101),
                             s.add("new-tie-b", &s.plain, tie, 100),
                             s.add("new-later", nullptr, local(day, QTime(14, 25)), 50),
                             s.add("new-trial", &s.plain, local(day, QTime(14, 26)), 0,
                                   SaleKind::trialStarted),
                             s.add("new-future", &s.euro, local(day.addDays(2), QTime(9, 0)), 70),
                             s.add("new-sandbox", &s.euro, local(day, QTime(14, 27)), 5, SaleKind::purchase,
                                   SaleEnvironment::sandbox),
                             s.add("new-ancient", &s.euro, local(day.addDays(-400), QTime(9, 0)), 80)};
                     }},
        AdditionCase{"Refund", tenMinutesLater,
                     [](AdditionStore& s) {
                         // Cancels out the 900 of the morning sale: the sum goes down while the
                         // number of sales must not change.
                         return QStringList{
                             s.add("refund", &s.euro, local(day, QTime(14, 29)), -900, SaleKind::refund)};
                     }},
        AdditionCase{"Yesterday", tenMinutesLater,
                     [](AdditionStore& s) {
                         // The second sale belongs to yesterday before 14:30, so yesterday's
                         // figure has to grow too, and not only today's.
                         return QStringList{
                             s.add("new-today", &s.euro, local(day, QTime(14, 28)), 10),
                             s.add("new-yesterday", &s.euro, local(day.addDays(-1), QTime(9, 0)), 20)};
                     }},
        AdditionCase{"AppDeleted", tenMinutesLater,
                     [](AdditionStore& s) {
                         // The euro app goes after the first build, so its entry and its sales are
                         // in the kept state but no longer in the store. The announced ids say
                         // nothing about that.
                         const QString id = s.add("new-today", &s.plain, local(day, QTime(14, 28)), 10);
                         s.context().removeApp(s.euro.id);
                         return QStringList{id};
                     }},
        AdditionCase{"AnotherSaleStored", tenMinutesLater,
                     [](AdditionStore& s) {
                         // Its id is not returned, yet the sale is in the store and so in the
                         // rebuild; the announced ids alone do not lead to the right result.
                         s.add("unannounced", &s.plain, local(day, QTime(14, 29)), 10);
                         return QStringList{s.add("new-today", &s.plain, local(day, QTime(14, 28)), 10)};
                     }},
        AdditionCase{"NextHour", AdditionStore::first.addSecs(3600),
                     [](AdditionStore& s) {
                         // Exactly on the hour, so it opens the 15:00 bucket, which did not exist
                         // at the first build, while the oldest bucket drops out.
                         return QStringList{s.add("new-today", &s.plain, local(day, QTime(15, 0)), 10)};
                     }},
        AdditionCase{"NextDay", AdditionStore::first.addDays(1),
                     [](AdditionStore& s) {
                         // The day has changed: what was today's is now yesterday's, and the day
                         // buckets have moved on by one.
                         return QStringList{
                             s.add("new-today", &s.plain, local(day.addDays(1), QTime(9, 0)), 10)};
                     }}),
    [](const testing::TestParamInfo<AdditionCase>& info) { return std::string(info.param.name); });
