/*
 * Checks the store's quick ways of reading sales, the kept count for each environment and the
 * reduced figures records, against the full records or the sales the test inserted. The
 * parameterised tests run on a file and in memory; the others need a file, because they alter its
 * schema through a plain SQLite connection, read it with several threads or open a second
 * connection. Each test has its own temporary home, which must exist before the store is opened.
 */
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "salefixtures.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QTimeZone>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <mutex>
#include <set>

namespace {

const QString production = QStringLiteral("production");
const QString sandbox = QStringLiteral("sandbox");

// Seconds after a fixed moment, 2025-02-19 21:20 UTC, so tests can name times by small numbers:
// at(20) is twenty seconds later.
QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(1'740'000'000 + seconds, QTimeZone::utc());
}

SaleEvent makeSale(const QString& id, const std::optional<QUuid>& appID, qint64 second,
                   SaleEnvironment environment = SaleEnvironment::production) {
    SaleEvent sale = fixtureSale(id, appID, at(second), 925, SaleKind::purchase, environment);
    // The figures records leave this field empty, so a value here makes a full record differ from
    // its figures.
    sale.productName = QStringLiteral("Pro");
    return sale;
}

// The fields the figure readers fill; the rest stay empty.
SaleEvent figuresOf(const SaleEvent& sale, bool withID) {
    // The window read delivers the id and the whole-history read does not, hence the switch.
    // Fields not copied, such as the product name and the provider, keep their defaults, so a
    // reader that filled them would fail the comparison.
    SaleEvent figures;
    figures.id = withID ? sale.id : QString();
    figures.appID = sale.appID;
    figures.kindRaw = sale.kindRaw;
    figures.amountMinor = sale.amountMinor;
    figures.currency = sale.currency;
    figures.amountBaseMinor = sale.amountBaseMinor;
    figures.baseCurrency = sale.baseCurrency;
    figures.environmentRaw = sale.environmentRaw;
    figures.occurredAt = sale.occurredAt;
    return figures;
}

// The parameter is passed on as the store's in-memory switch: false opens a file, true keeps the
// store in memory.
class StoreSaleFiguresTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { store = Store::makeSharedContainer(GetParam()); }

    StoreContext& context() { return store->mainContext(); }

    // Recounts from the full records and compares with the kept counts. No sale uses the
    // environment "test", so it checks that an environment without rows counts as zero.
    void expectCountsAgree() {
        const std::vector<SaleEvent> all = context().sales();
        for (const QString& environment : {production, sandbox, QStringLiteral("test")}) {
            SCOPED_TRACE(environment.toStdString());
            const auto counted = std::count_if(all.begin(), all.end(), [&](const SaleEvent& sale) {
                return sale.environmentRaw == environment;
            });
            EXPECT_EQ(context().keptSaleCount(environment), counted);
        }
    }

    // Declared before the store, so it is set up first and, as members are destroyed in reverse
    // order, removed only after the store is closed.
    TemporaryHome home;
    std::unique_ptr<Store> store;
};

} // namespace

TEST_P(StoreSaleFiguresTest, KeptCountFollowsEveryChange) {
    const TrackedApp kite = fixtureApp(QStringLiteral("Kite"), 0);
    const TrackedApp lark = fixtureApp(QStringLiteral("Lark"), 1);
    context().insert(kite);
    context().insert(lark);
    // Kept outside the steps because two of them change and update this same record; the lambdas
    // capture it by reference.
    SaleEvent moved = makeSale(QStringLiteral("moved"), kite.id, 3);

    struct Step {
        const char* name;
        std::function<void()> change;
        qint64 production;
    };
    // The steps depend on their order, as each starts from what the last one left. Production goes
    // 3 (a, b, moved), stays 3 through both failures, falls to 2 when moved changes environment,
    // to 1 without a, to 0 when Lark takes b with it, and back to 1 with n.
    const std::vector<Step> steps = {
        {"inserts",
         [&] {
             context().write([&] {
                 context().insert(makeSale(QStringLiteral("a"), kite.id, 1));
                 context().insert(makeSale(QStringLiteral("b"), lark.id, 2));
                 context().insert(makeSale(QStringLiteral("s"), kite.id, 2, SaleEnvironment::sandbox));
                 context().insert(moved);
             });
         },
         3},
        {"a failed batch",
         [&] {
             EXPECT_ANY_THROW(context().write([&] {
                 // This insert succeeds before the next one throws, so the rollback has to take
                 // back both the row and its count; otherwise the result would be 4.
                 context().insert(makeSale(QStringLiteral("c"), kite.id, 4));
                 context().insert(makeSale(QStringLiteral("a"), kite.id, 4)); // a duplicate id
             }));
         },
         3},
        {"a duplicate on its own",
         [&] { EXPECT_ANY_THROW(context().insert(makeSale(QStringLiteral("b"), lark.id, 2))); }, 3},
        {"another environment",
         [&] {
             // One update has to change two counts: production falls from 3 to 2, and sandbox
             // rises from 1 to 2.
             moved.environmentRaw = sandbox;
             context().update(moved);
         },
         2},
        {"another amount",
         [&] {
             // The environment stays the same, so an update that touches only the amount must
             // leave both counts alone.
             moved.amountBaseMinor = 1;
             context().update(moved);
         },
         2},
        {"a removed sale", [&] { context().removeSale(QStringLiteral("a")); }, 1},
        {"an app removed with its sales", [&] { context().removeApp(lark.id); }, 0},
        {"a sale without an app", [&] { context().insert(makeSale(QStringLiteral("n"), std::nullopt, 5)); },
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(context().keptSaleCount(production), step.production);
        // The step names only the production count; this also catches a sandbox count that went
        // wrong.
        expectCountsAgree();
    }
}

TEST_P(StoreSaleFiguresTest, FiguresHoldTheStoredFields) {
    const TrackedApp kite = fixtureApp(QStringLiteral("Kite"), 0);
    const TrackedApp lark = fixtureApp(QStringLiteral("Lark"), 1);
    context().insert(kite);
    context().insert(lark);
    std::vector<SaleEvent> stored;
    for (int i = 0; i < 12; ++i) {
        // The remainders mix the cases: sales 0, 3, 6 and 9 have no app, the other odd ones belong
        // to Kite and the other even ones to Lark, and 1, 5 and 9 are sandbox sales.
        SaleEvent sale =
            // Ids of several lengths, one not ASCII, read one after another into the same sale.
            makeSale(QString::fromUtf8(i % 4 == 2 ? "vente-\u00e9t\u00e9-%1" : "s-%1").arg(i),
                     i % 3 == 0 ? std::nullopt : std::optional(i % 2 ? kite.id : lark.id), 10 * i,
                     i % 4 == 1 ? SaleEnvironment::sandbox : SaleEnvironment::production);
        sale.kindRaw = i % 5 == 0 ? QStringLiteral("refund") : QStringLiteral("purchase");
        // Refunds are negative, for example -500 for sale 5, so the sign has to survive the read.
        sale.amountMinor = i % 5 == 0 ? -100 * i : 100 * i;
        sale.currency = i % 2 ? QStringLiteral("usd") : QStringLiteral("JPY");
        // Values next to the 64-bit limit differ by one from sale to sale; a reader that passed
        // them through a double would round them together.
        sale.amountBaseMinor = std::numeric_limits<qint64>::max() - i;
        sale.baseCurrency = i % 3 ? QStringLiteral("EUR") : QStringLiteral("GBP");
        context().insert(sale);
        stored.push_back(sale);
    }

    // A window: start included, end excluded, newest first, as the full records would come.
    std::vector<SaleEvent> windowed;
    // Sale i lies at 10 * i seconds, so the window takes 2 to 8 and leaves out 9, which lies
    // exactly on its end. Without the sandbox sale 5, the order is 8, 7, 6, 4, 3, 2.
    context().forEachSaleFigures(production, at(20), at(90),
                                 [&](const SaleEvent& sale) { windowed.push_back(sale); });
    std::vector<SaleEvent> expected;
    // The expected list keeps the order of the full read, so the comparison below covers the order
    // as well as the contents.
    for (const SaleEvent& sale : context().sales(at(20), at(90))) {
        if (sale.environmentRaw == production)
            expected.push_back(figuresOf(sale, true));
    }
    // Two empty lists would be equal, so an empty expectation must not count as a pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(windowed, expected);

    // Every sale of the environment, in no promised order.
    std::vector<SaleEvent> all;
    context().forEachSaleFigures(sandbox, [&](int, const SaleEvent& sale) { all.push_back(sale); });
    expected.clear();
    for (const SaleEvent& sale : stored) {
        if (sale.environmentRaw == sandbox)
            expected.push_back(figuresOf(sale, false));
    }
    // The times are all different, so sorting by them gives one definite order, the one in which
    // the sales were stored.
    const auto byTime = [](const SaleEvent& a, const SaleEvent& b) { return a.occurredAt < b.occurredAt; };
    std::sort(all.begin(), all.end(), byTime);
    EXPECT_EQ(all, expected);
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreSaleFiguresTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InMemory" : "File"; });

// Files as older versions left them: one with no counts at all, one whose inserts counted by a trigger.
TEST(StoreSaleCountFile, AnOlderFileGetsRightCountsWhenOpened) {
    // Both statements turn a current file into an older form: the first removes the counts and
    // their triggers, the second adds a trigger that counts inserts.
    const char* const olderForms[] = {
        "DROP TRIGGER sale_count_delete; DROP TRIGGER sale_count_update; DROP TABLE sale_count",
        "CREATE TRIGGER sale_count_insert AFTER INSERT ON sale_event BEGIN "
        "INSERT INTO sale_count VALUES (NEW.environment_raw, 1) "
        "ON CONFLICT (environment_raw) DO UPDATE SET sales = sales + 1; END"};
    for (const char* olderForm : olderForms) {
        SCOPED_TRACE(olderForm);
        TemporaryHome home;
        const TrackedApp kite = fixtureApp(QStringLiteral("Kite"), 0);
        {
            // Creates the file with the current schema, then closes it, so that the plain
            // connection below has it to itself.
            auto store = Store::makeSharedContainer(false);
            store->mainContext().insert(kite);
        }
        {
            SQLite::Database database(
                QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")).toStdString(),
                SQLite::OPEN_READWRITE);
            database.exec(olderForm);
            // Written past the StoreContext, so these rows are counted only if the older form has
            // a trigger for it.
            SQLite::Statement insert(database,
                                     "INSERT INTO sale_event (id, app_id, provider_raw, kind_raw, "
                                     "amount_minor, currency, amount_base_minor, base_currency, "
                                     "environment_raw, occurred_at, received_at) VALUES "
                                     "(?, NULL, 'stripe', 'purchase', 1, 'USD', 1, 'USD', ?, 0, 0)");
            for (const char* id : {"p1", "p2", "s1"}) {
                insert.bind(1, id);
                // The first letter of the id picks the environment, which gives two production
                // sales and one sandbox sale.
                insert.bind(2, id[0] == 'p' ? "production" : "sandbox");
                insert.exec();
                // SQLite refuses new bindings on a statement that has been stepped until it is
                // reset.
                insert.reset();
            }
        }
        auto store = Store::makeSharedContainer(false);
        StoreContext& context = store->mainContext();
        // The trigger form counted its own inserts; the count-free form is filled from the sales.
        EXPECT_EQ(context.keptSaleCount(production), 2);
        EXPECT_EQ(context.keptSaleCount(sandbox), 1);
        // Inserting after the upgrade shows that each sale counts once: if an old trigger and the
        // context both counted it, the result would be 4.
        context.insert(makeSale(QStringLiteral("p3"), kite.id, 1));
        EXPECT_EQ(context.keptSaleCount(production), 3);
    }
}

// A file from before the figures index had a narrower one; the whole-history read needs the new one.
TEST(StoreSaleCountFile, AnOlderFileGetsTheFiguresIndexWhenOpened) {
    TemporaryHome home;
    const TrackedApp kite = fixtureApp(QStringLiteral("Kite"), 0);
    {
        auto store = Store::makeSharedContainer(false);
        store->mainContext().insert(kite);
        store->mainContext().insert(makeSale(QStringLiteral("p1"), kite.id, 1));
    }
    {
        SQLite::Database database(
            QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")).toStdString(),
            SQLite::OPEN_READWRITE);
        // Puts the narrower index in place of the current one while the sale stays in the table,
        // so only the index has to be restored on opening.
        database.exec(
            "DROP INDEX sale_event_environment_figures; "
            "CREATE INDEX sale_event_environment_occurred_at ON sale_event (environment_raw, occurred_at)");
    }
    auto store = Store::makeSharedContainer(false);
    std::vector<QString> kinds;
    store->mainContext().forEachSaleFigures(
        production, [&](int, const SaleEvent& sale) { kinds.push_back(sale.kindRaw); });
    // The one stored sale has to come back exactly once.
    EXPECT_EQ(kinds, std::vector<QString>{QStringLiteral("purchase")});
}

// A history large enough to be read by several threads, with sales at both ends of the range of dates, so
// that the parts meet without a gap or an overlap however wide the span is.
TEST(StoreSaleFiguresLarge, ReadersTogetherFindEverySaleOnce) {
    TemporaryHome home;
    auto store = Store::makeSharedContainer(false);
    StoreContext& context = store->mainContext();
    const TrackedApp kite = fixtureApp(QStringLiteral("Kite"), 0);
    context.insert(kite);
    std::vector<qint64> expected;
    context.write([&] {
        // Only production sales enter the expected list; the sandbox ones are there to be passed
        // over by the read.
        const auto add = [&](const QString& id, const QDateTime& moment, SaleEnvironment environment) {
            SaleEvent sale = makeSale(id, kite.id, 0, environment);
            sale.occurredAt = moment;
            context.insert(sale);
            if (environment == SaleEnvironment::production)
                expected.push_back(moment.toMSecsSinceEpoch());
        };
        // Year 1 lies before the epoch, so its time in milliseconds is negative.
        add(QStringLiteral("first"), QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
            SaleEnvironment::production);
        add(QStringLiteral("last"), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
            SaleEnvironment::production);
        // These sales lie 37 seconds apart and fill less than eleven days of a span of almost ten
        // thousand years, so they are very unevenly spread. Every tenth is a sandbox sale, which
        // leaves 22,500 for production, or 22,502 with the first and last.
        for (int i = 0; i < 25'000; ++i) {
            add(QStringLiteral("s%1").arg(i), at(i * 37),
                i % 10 == 0 ? SaleEnvironment::sandbox : SaleEnvironment::production);
        }
    });
    std::mutex mutex;
    std::vector<qint64> found;
    std::set<int> readers;
    context.forEachSaleFigures(production, [&](int reader, const SaleEvent& sale) {
        // The callback may run on several reader threads at once, and both containers are shared
        // between them.
        const std::lock_guard lock(mutex);
        readers.insert(reader);
        found.push_back(sale.occurredAt.toMSecsSinceEpoch());
    });
    // Readers finish in no fixed order, so both lists are sorted. Lists rather than sets are
    // compared, because a set would hide a sale that was read twice.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    // The largest reader number has to stay below the number of readers, so that a caller can keep
    // one slot for each.
    EXPECT_LT(*readers.rbegin(), StoreContext::wholeHistoryReaders());
    // Where several readers are available, more than one must have delivered sales; where there is
    // only one, exactly one did.
    EXPECT_EQ(readers.size() > 1, StoreContext::wholeHistoryReaders() > 1);

    // Inside a transaction the read is this connection's alone, and sees what the transaction wrote.
    context.write([&] {
        // Not yet committed, so another connection could not see it. The count below is therefore
        // 22,503, and it needs no lock because reader 0 is alone.
        context.insert(makeSale(QStringLiteral("pending"), kite.id, 5));
        qint64 count = 0;
        context.forEachSaleFigures(production, [&](int reader, const SaleEvent&) {
            EXPECT_EQ(reader, 0);
            ++count;
        });
        EXPECT_EQ(count, static_cast<qint64>(expected.size()) + 1);
    });
}

// A long read maps the store file while it lasts. One started from inside it, after another connection has
// committed, ends its own mapping without cutting the outer read short; the next read sees the commit.
TEST(StoreSaleFiguresLarge, AReadInsideAnotherLeavesItWhole) {
    TemporaryHome home;
    auto store = Store::makeSharedContainer(false);
    StoreContext& context = store->mainContext();
    const TrackedApp kite = fixtureApp(QStringLiteral("Kite"), 0);
    context.insert(kite);
    constexpr int stored = 5'000;
    context.write([&] {
        for (int i = 0; i < stored; ++i)
            context.insert(makeSale(QStringLiteral("s%1").arg(i), kite.id, i));
    });
    // A second connection to the same store, whose commits come from outside the context that is
    // reading.
    const std::unique_ptr<StoreContext> pipeline = store->openContext();
    int outer = 0;
    size_t inner = 0;
    // The window ends after the time of the late sale, so it is not the date limits that keep that
    // sale out of the outer read.
    context.forEachSaleFigures(production, at(0), at(stored + 1), [&](const SaleEvent&) {
        // The counter is compared before it is raised, so the branch runs once, at the 2,501st
        // sale, with half of the read still to come.
        if (outer++ == stored / 2) {
            pipeline->insert(makeSale(QStringLiteral("late"), kite.id, stored));
            inner = context.sales(kite.id).size();
        }
    });
    EXPECT_EQ(outer, stored);
    // Inside the outer read, the store as that read found it.
    EXPECT_EQ(inner, size_t(stored));
    // With the outer read over, the same context sees the late sale: 5,001.
    EXPECT_EQ(context.sales(kite.id).size(), size_t(stored + 1));
}
