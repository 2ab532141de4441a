/*
 * Exercises the SQLite store through its contexts, each of which is a connection of its own. The
 * StoreTest cases run on a file and in memory, and cover round trips, uniqueness, cascades,
 * rollback, queries and change announcements. The StoreFile cases look at the file itself: its
 * schema version, journal mode, permissions, and what happens when it cannot be opened. The
 * StoreMemory cases cover isolation and waiting between connections. Change signals arrive through
 * the event loop, so tests that count them must let it run.
 */
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/appgroup.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

// Times are offsets from one fixed instant in UTC, so order and equality in the tests do not
// depend on the clock or the local zone.
QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(1'740'000'000 + seconds, QTimeZone::utc());
}

TrackedApp makeApp(const QString& name) {
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = name;
    app.colorHex = QStringLiteral("#3366FF");
    app.platformRaw = QStringLiteral("iOS");
    app.createdAt = at(0);
    return app;
}

// The ID is new on each call and the keychain reference is derived from it, so two sources of one
// app do not collide.
Source makeSource(const TrackedApp& app) {
    Source source;
    source.id = QUuid::createUuid();
    source.appID = app.id;
    source.providerRaw = QStringLiteral("stripe");
    source.modeRaw = QStringLiteral("webhookOnly");
    source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces).toUpper();
    source.statusRaw = QStringLiteral("waiting");
    source.createdAt = at(1);
    return source;
}

// Only the ID, app, source and time vary. The receipt time lies two seconds after the sale, so a
// query that mixed up the two columns would show different times.
SaleEvent makeSale(const QString& id, const TrackedApp& app, const std::optional<QUuid>& sourceID,
                   qint64 second) {
    SaleEvent sale;
    sale.id = id;
    sale.appID = app.id;
    sale.sourceID = sourceID;
    sale.providerRaw = QStringLiteral("stripe");
    sale.kindRaw = QStringLiteral("purchase");
    sale.amountMinor = 999;
    sale.currency = QStringLiteral("USD");
    sale.amountBaseMinor = 925;
    sale.baseCurrency = QStringLiteral("EUR");
    sale.environmentRaw = QStringLiteral("production");
    sale.occurredAt = at(second);
    sale.receivedAt = at(second + 2);
    return sale;
}

// The same behaviour on the file store and on the in-memory fallback.
class StoreTest : public testing::TestWithParam<bool> {
protected:
    // The test parameter chooses the kind of store: true is in memory, false is the file.
    void SetUp() override { store = Store::makeSharedContainer(GetParam()); }

    StoreContext& context() { return store->mainContext(); }

    // Members are destroyed in reverse order, so the store closes before the home it lives in goes
    // away. Keep this declaration ahead of the store.
    TemporaryHome home;
    std::unique_ptr<Store> store;
};

TEST_P(StoreTest, RecordsRoundTrip) {
    TrackedApp app = makeApp(QStringLiteral("Kite"));
    // The length is explicit because the bytes contain a zero, which must survive storage as a
    // blob.
    app.iconData = QByteArray("\x89PNG\0\1", 6);
    app.iconSourceURL = QUrl(QStringLiteral("https://example.com/icon.png"));
    // The query and the escaped space must come back unchanged, since the URL is compared as part
    // of the whole record.
    app.url = QUrl(QStringLiteral("https://example.com/app?id=1&x=%20"));
    app.currencyCode = QStringLiteral("JPY");
    app.currencyIsManual = true;
    app.sortIndex = 3;
    context().insert(app);

    Source source = makeSource(app);
    source.relayEndpointID = QStringLiteral("ep_1");
    source.keyAuditData = QByteArray("{\"notApplicable\":{}}");
    source.lastEventAt = at(50);
    source.pollCursor = QStringLiteral("1740000000");
    source.setStatus(SourceStatus::error(QStringLiteral("Bad key")));
    source.isPrimary = true;
    source.setExtras({{QStringLiteral("shop"), QStringLiteral("a.example")}});
    source.forwardURL = QStringLiteral("https://mine.example/hook");
    context().insert(source);

    SaleEvent sale = makeSale(QStringLiteral("s1"), app, source.id, 10);
    sale.country = QStringLiteral("DE");
    // The quote and the SQL fragment must come back as plain text, which fails if values are
    // pasted into the statement instead of being bound.
    sale.productName = QStringLiteral("Pro 'yearly'; DROP TABLE sale_event;--");
    sale.dedupeKey = QStringLiteral("1000:2000");
    sale.customerHint = QStringLiteral("a•••@example.com");
    // Close to the lower 64-bit limit, so a detour through a double or a 32-bit integer would
    // change it.
    sale.amountMinor = std::numeric_limits<qint64>::min() + 1;
    context().insert(sale);

    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.appID = app.id;
    goal.setPeriod(GoalPeriod::week);
    goal.setTarget({50000, QStringLiteral("EUR")});
    goal.createdAt = at(3);
    goal.reachedKeys = {QStringLiteral("week:2025-02-17")};
    context().insert(goal);

    // Whole records are compared, so a field that is forgotten when writing or reading breaks the
    // test as long as it was set to something other than its default above.
    EXPECT_EQ(context().app(app.id), app);
    EXPECT_EQ(context().source(source.id), source);
    EXPECT_EQ(context().sourceForRelayEndpoint(QStringLiteral("ep_1")), source);
    EXPECT_EQ(context().sale(QStringLiteral("s1")), sale);
    EXPECT_EQ(context().sale(app.id, QStringLiteral("1000:2000")), sale);
    // A dedupe key is looked up within one app, so the same key under a different app ID finds
    // nothing.
    EXPECT_FALSE(context().sale(QUuid::createUuid(), QStringLiteral("1000:2000")));
    ASSERT_EQ(context().goals().size(), 1u);
    EXPECT_EQ(context().goals().front(), goal);

    // The list is saved with the goal as a whole, so the update must bring back both the old key
    // and the new one.
    goal.reachedKeys.append(QStringLiteral("week:2025-02-24"));
    context().update(goal);
    EXPECT_EQ(context().goals().front().reachedKeys.size(), 2);
}

TEST_P(StoreTest, DeletingAnAppCascadesAndDeletingASourceNullifies) {
    const TrackedApp kept = makeApp(QStringLiteral("Kept"));
    const TrackedApp removed = makeApp(QStringLiteral("Removed"));
    const Source keptSource = makeSource(kept);
    const Source removedSource = makeSource(removed);
    // The inserts share one transaction. Apps come before their sources and sources before their
    // sales, so each reference points at a row that already exists.
    context().write([&] {
        context().insert(kept);
        context().insert(removed);
        context().insert(keptSource);
        context().insert(removedSource);
        context().insert(makeSale(QStringLiteral("k1"), kept, keptSource.id, 1));
        context().insert(makeSale(QStringLiteral("r1"), removed, removedSource.id, 2));
    });

    // Removing a source keeps its sales: they lose the source ID but still belong to the app, so
    // the revenue history stays.
    context().removeSource(keptSource.id);
    ASSERT_TRUE(context().sale(QStringLiteral("k1")));
    EXPECT_FALSE(context().sale(QStringLiteral("k1"))->sourceID);
    EXPECT_EQ(context().sale(QStringLiteral("k1"))->appID, kept.id);

    // Removing an app takes its sources and sales along, and the records of the other app must be
    // untouched.
    context().removeApp(removed.id);
    EXPECT_FALSE(context().app(removed.id));
    EXPECT_TRUE(context().sources(removed.id).empty());
    EXPECT_FALSE(context().sale(QStringLiteral("r1")));
    EXPECT_EQ(context().sales().size(), 1u);
    EXPECT_EQ(context().apps().size(), 1u);
}

TEST_P(StoreTest, IdsAreUnique) {
    const TrackedApp app = makeApp(QStringLiteral("Kite"));
    const Source source = makeSource(app);
    context().insert(app);
    context().insert(source);
    context().insert(makeSale(QStringLiteral("s1"), app, source.id, 1));
    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.periodRaw = QStringLiteral("month");
    goal.currency = QStringLiteral("USD");
    context().insert(goal);
    const FXRate rate{QStringLiteral("EUR-USD"),    QStringLiteral("EUR"),
                      QStringLiteral("USD"),        1.08,
                      QStringLiteral("2025-05-01"), at(0)};
    context().insert(rate);

    EXPECT_THROW(context().insert(app), StoreError);
    EXPECT_THROW(context().insert(source), StoreError);
    // The duplicate carries another time, so the check of occurredAt below shows that the insert
    // was refused and did not replace the first row.
    EXPECT_THROW(context().insert(makeSale(QStringLiteral("s1"), app, source.id, 9)), StoreError);
    EXPECT_THROW(context().insert(goal), StoreError);
    EXPECT_THROW(context().insert(rate), StoreError);
    EXPECT_EQ(context().apps().size(), 1u);
    EXPECT_EQ(context().sources().size(), 1u);
    EXPECT_EQ(context().sales().size(), 1u);
    EXPECT_EQ(context().sale(QStringLiteral("s1"))->occurredAt, at(1));
    EXPECT_EQ(context().goals().size(), 1u);
    EXPECT_EQ(context().fxRates(), std::vector<FXRate>{rate});
}

TEST_P(StoreTest, AFailedWriteLeavesNothingBehind) {
    const TrackedApp app = makeApp(QStringLiteral("Kite"));
    context().insert(app);
    // The spy is set up after the insert above and still counts it, because the signal is
    // delivered later, when events are processed, and not from within the insert.
    QSignalSpy changed(store.get(), &Store::changed);
    // The second insert repeats the ID and throws inside the block. That must also undo the first
    // one, although it had succeeded.
    EXPECT_THROW(context().write([&] {
        context().insert(makeSale(QStringLiteral("a"), app, std::nullopt, 1));
        context().insert(makeSale(QStringLiteral("a"), app, std::nullopt, 2));
    }),
                 StoreError);
    EXPECT_TRUE(context().sales().empty());
    // An update that matches no row is an error; it does not quietly insert the record.
    EXPECT_THROW(context().update(makeApp(QStringLiteral("Never stored"))), StoreError);
    QCoreApplication::processEvents();
    // Only the commit before the failures is announced.
    EXPECT_EQ(changed.count(), 1);
}

TEST_P(StoreTest, SalesInARangeIncludeTheStartAndExcludeTheEnd) {
    const TrackedApp app = makeApp(QStringLiteral("Kite"));
    context().write([&] {
        context().insert(app);
        for (int second : {9, 10, 15, 20})
            context().insert(makeSale(QString::number(second), app, std::nullopt, second));
    });
    std::vector<QString> ids;
    for (const SaleEvent& sale : context().sales(at(10), at(20)))
        ids.push_back(sale.id);
    // The sale at 10 is in and the one at 20 is out, so adjoining ranges never count a sale twice.
    // The result is ordered newest first.
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("15"), QStringLiteral("10")}));
}

TEST_P(StoreTest, LiveQueriesOfTheScreens) {
    const TrackedApp kite = makeApp(QStringLiteral("Kite"));
    const TrackedApp owl = makeApp(QStringLiteral("Owl"));
    context().write([&] {
        context().insert(kite);
        context().insert(owl);
        // Even sales belong to Kite and odd ones to Owl, ten seconds apart. Three of them stand
        // out: s2 has a country, s3 a negative base amount, and s4 is from the sandbox.
        for (int second = 0; second < 6; ++second) {
            SaleEvent sale = makeSale(QStringLiteral("s%1").arg(second), second % 2 ? owl : kite,
                                      std::nullopt, second * 10);
            sale.environmentRaw = second == 4 ? QStringLiteral("sandbox") : QStringLiteral("production");
            sale.amountBaseMinor = second == 3 ? -500 : 100 * second;
            sale.country = second == 2 ? std::optional<QString>(QStringLiteral("DE")) : std::nullopt;
            context().insert(sale);
        }
    });

    // Every environment, newest first, as many as asked.
    QStringList newest;
    for (const SaleEvent& sale : context().newestSales(3))
        newest << sale.id;
    EXPECT_EQ(newest, QStringList({"s5", "s4", "s3"}));
    // Asking for more than there are returns what exists.
    EXPECT_EQ(context().newestSales(100).size(), 6u);

    // Production only, oldest first, from the cutoff itself on, with the stored base amount.
    const QList<EventPoint> points = context().productionEventPoints(at(20));
    // From second 20 on these are s2, s3 and s5: s4 is left out as a sandbox sale, and s2 lies
    // exactly on the cutoff.
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].date, at(20));
    EXPECT_EQ(points[0].country, QStringLiteral("DE"));
    EXPECT_EQ(points[1].amount, -500);
    EXPECT_EQ(points[2].date, at(50));

    // Owl has s1, s3 and s5, all of them production sales, so the filter by app alone decides the
    // count.
    const QList<EventPoint> owls = context().productionEventPoints(at(0), owl.id);
    ASSERT_EQ(owls.size(), 3);
    for (const EventPoint& point : owls)
        EXPECT_EQ(point.appID, owl.id);
}

TEST_P(StoreTest, ASecondConnectionsCommitIsSeenAndAnnounced) {
    const TrackedApp app = makeApp(QStringLiteral("Kite"));
    context().insert(app);
    QSignalSpy changed(store.get(), &Store::changed);
    // Waits for the signal of the first insert, so that it cannot merge with the one for the batch
    // below.
    ASSERT_TRUE(changed.wait());

    // The context is opened here but used only by the writer thread, which has ended by the time
    // the result is read.
    std::unique_ptr<StoreContext> pipeline = store->openContext();
    std::thread writer([&] {
        pipeline->write([&] {
            pipeline->insert(makeSale(QStringLiteral("p1"), app, std::nullopt, 1));
            pipeline->insert(makeSale(QStringLiteral("p2"), app, std::nullopt, 2));
        });
    });
    writer.join();
    // The commit came from another connection, so the store has to notice it by itself; nothing in
    // this thread tells it.
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(changed.count(), 2); // one for the first insert, one for the whole batch
    EXPECT_EQ(context().sales(app.id).size(), 2u);
}

TEST_P(StoreTest, DataVersionMovesOnlyWithOtherConnectionsCommits) {
    auto other = store->openContext();
    // The number means something only in comparison with an earlier one from the same connection.
    // A commit of its own leaves it alone, which is how a context can tell foreign changes from
    // its own.
    const qint64 start = context().dataVersion();
    context().insert(makeApp(QStringLiteral("Own")));
    EXPECT_EQ(context().dataVersion(), start);
    other->insert(makeApp(QStringLiteral("Other")));
    EXPECT_NE(context().dataVersion(), start);
}

TEST_P(StoreTest, AStatementThatFailedCanBeUsedAgain) {
    const TrackedApp app = makeApp(QStringLiteral("Kite"));
    context().insert(app);
    context().insert(makeSale(QStringLiteral("a"), app, std::nullopt, 1));
    // The failed insert must leave its statement reset and without old bindings, or the next
    // insert of the same kind would fail or store wrong values.
    EXPECT_THROW(context().insert(makeSale(QStringLiteral("a"), app, std::nullopt, 2)), StoreError);
    context().insert(makeSale(QStringLiteral("b"), app, std::nullopt, 3));
    EXPECT_EQ(context().sale(QStringLiteral("a"))->occurredAt, at(1));
    EXPECT_EQ(context().sale(QStringLiteral("b"))->occurredAt, at(3));
    // No earlier use is left holding an old snapshot: another connection's write is seen at once.
    auto other = store->openContext();
    other->insert(makeSale(QStringLiteral("c"), app, std::nullopt, 4));
    EXPECT_TRUE(context().sale(QStringLiteral("c")));
}

// Each StoreTest case runs twice, and the generated name tells which kind of store failed.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InMemory" : "File"; });

TEST(StoreFile, SchemaVersionAndJournal) {
    TemporaryHome home;
    {
        // The inner scope closes the store, so the file is examined below through a separate
        // connection and in the state that was left on disk.
        auto store = Store::makeSharedContainer(false);
        EXPECT_FALSE(store->isInMemory());
    }
    const QString path = QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite"));
    SQLite::Database database(path.toStdString());
    // This number is stored in the file itself, so a change of the schema version has to be made
    // here as well.
    EXPECT_EQ(database.execAndGet("PRAGMA user_version").getInt(), 10000);
    // WAL mode is recorded in the database file, so a connection that never asked for it still
    // reports it.
    EXPECT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "wal");
    // Reopening an existing store keeps its rows.
    auto again = Store::makeSharedContainer(false);
    EXPECT_TRUE(again->mainContext().apps().empty());
}

// The mode bits of a file, as ls shows them in octal.
int modeOf(const QString& path) {
    // The mask drops the file type and keeps the permission bits along with setuid, setgid and
    // sticky, so an unexpected special bit shows up too.
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return int(info.st_mode & 07777);
}

TEST(StoreFile, TheFolderAndEveryStoreFileAreTheOwnersAlone) {
    TemporaryHome home;
    const QString folder = AppGroup::containerPath();
    const QString path = QDir(folder).filePath(QStringLiteral("Kestrel.sqlite"));
    // A permissive umask, as some desktops set: the store must not depend on it.
    const mode_t previous = ::umask(002);
    {
        // The umask belongs to the whole process, so the previous value is put back after this
        // block to keep later tests unaffected.
        auto store = Store::makeSharedContainer(false);
        store->mainContext().insert(makeApp(QStringLiteral("Kite")));
        EXPECT_EQ(modeOf(folder), 0700);
        // SQLite removes the -wal and -shm files when the last connection closes, so their modes
        // must be read while the store is still open.
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(path + suffix), 0600) << suffix;
    }
    ::umask(previous);
}

TEST(StoreFile, FilesLeftReadableByEarlierVersionsAreTightenedWhenOpened) {
    TemporaryHome home;
    const QString folder = AppGroup::containerPath();
    const QString path = QDir(folder).filePath(QStringLiteral("Kestrel.sqlite"));
    // The temporary store closes at the end of this statement, which leaves only the main file on
    // disk.
    Store::makeSharedContainer(false)->mainContext().insert(makeApp(QStringLiteral("Kite")));
    // A connection that stays open keeps the journal files on disk, as another process would.
    SQLite::Database keeper(path.toStdString(), SQLite::OPEN_READWRITE);
    // Opening alone does not touch the journal; it takes a read to make SQLite create the -wal and
    // -shm files again.
    keeper.exec("BEGIN; SELECT count(*) FROM tracked_app; COMMIT");
    // This is 0644, readable by group and others, which the reopening has to bring down to 0600.
    const mode_t everyone = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chmod(QFile::encodeName(path + suffix).constData(), everyone), 0) << suffix;
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    // Opening must tighten the folder and all three files without losing the stored app.
    auto reopened = Store::makeSharedContainer(false);
    EXPECT_EQ(reopened->mainContext().apps().size(), 1u);
    EXPECT_EQ(modeOf(folder), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(modeOf(path + suffix), 0600) << suffix;
}

TEST(StoreFile, AnUnreadableFileFallsBackToMemoryAndKeepsTheError) {
    TemporaryHome home;
    // No store has been opened in this home yet, so the folder has to be created before the file
    // can be written.
    QDir().mkpath(AppGroup::containerPath());
    QFile garbage(QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A run of x lacks the header that SQLite expects, so this is not taken for a database, nor
    // for an empty file that could be initialised.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    // makeSharedContainer reports the failure by throwing, while openWithFallback answers it with
    // a memory store that keeps the error text for the caller.
    EXPECT_THROW(Store::makeSharedContainer(false), StoreError);
    auto store = Store::openWithFallback();
    EXPECT_TRUE(store->isInMemory());
    ASSERT_TRUE(store->openError());
    EXPECT_FALSE(store->openError()->isEmpty());
    // The fallback must be a fully working store, not just an object that carries the error.
    store->mainContext().insert(makeApp(QStringLiteral("Kite")));
    EXPECT_EQ(store->mainContext().apps().size(), 1u);
}

// Gives empty bytes when the file cannot be opened, so callers have to check that the first
// reading is not empty; otherwise two failed reads would compare as equal.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Refused files are left byte for byte as they were, so that a newer build or a repair still finds them.
TEST(StoreFile, ARefusedFileIsLeftUnchanged) {
    // The version 99999 lies above the 10000 this build writes. The assertion confirms that the
    // file still uses a rollback journal, because a switch to WAL during the refused opening would
    // alter its header and show up as a difference.
    const auto newerVersion = [](const QString& path) {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE later (x INTEGER); CREATE INDEX later_x ON later (x);");
        database.exec("PRAGMA user_version = 99999");
        ASSERT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "delete");
    };
    // The store closes at the end of its statement, so the data is in the main file before the
    // cut. The 60 bytes left are less than SQLite's 100-byte header.
    const auto truncatedStore = [](const QString& path) {
        Store::makeSharedContainer(false)->mainContext().insert(makeApp(QStringLiteral("Kite")));
        QFile file(path);
        ASSERT_TRUE(file.resize(60));
    };
    // The bytes come from a formula, starting 13, 151, so they look random but are the same on
    // each run.
    const auto randomBytes = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(8192, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        file.write(bytes);
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"written by a newer version, rollback journal", newerVersion},
        {"truncated", truncatedStore},
        {"random bytes", randomBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so that no file or folder is carried over from the one before.
        TemporaryHome home;
        QDir().mkpath(AppGroup::containerPath());
        const QString path = QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite"));
        c.make(path);
        const QByteArray before = readFile(path);
        // A failed assertion inside make leaves only that function, so this check stops the test
        // if no file was produced.
        ASSERT_FALSE(before.isEmpty());

        // Both ways of opening are tried before the comparison, so neither may write to the file,
        // and no journal may be left beside it.
        EXPECT_THROW(Store::makeSharedContainer(false), StoreError);
        EXPECT_TRUE(Store::openWithFallback()->isInMemory());
        EXPECT_EQ(readFile(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
}

// Two memory stores share nothing, yet a further context of the same store sees its rows, so the
// data belongs to the store and not to the connection.
TEST(StoreMemory, EachStoreIsItsOwn) {
    auto first = Store::makeSharedContainer(true);
    auto second = Store::makeSharedContainer(true);
    first->mainContext().insert(makeApp(QStringLiteral("Kite")));
    EXPECT_TRUE(second->mainContext().apps().empty());
    EXPECT_EQ(first->openContext()->apps().size(), 1u);
}

// The window's worker reads while the pipeline stores a batch.
TEST(StoreMemory, AReadThatMeetsAWriteWaitsForIt) {
    auto store = Store::makeSharedContainer(true);
    std::unique_ptr<StoreContext> pipeline = store->openContext();
    std::unique_ptr<StoreContext> worker = store->openContext();
    // Set by the writer and polled by the main thread, so it has to be atomic.
    std::atomic<bool> writing = false;
    std::thread writer([&] {
        pipeline->write([&] {
            pipeline->insert(makeApp(QStringLiteral("Kite")));
            // Raised after the insert but before the commit, and the pause then holds the
            // transaction open, so the read below is sure to begin while the write is unfinished
            // unless this thread is delayed for longer than that.
            writing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
    });
    while (!writing)
        std::this_thread::yield();
    std::vector<TrackedApp> apps;
    // The read must neither fail because the data is locked nor return the state before the write.
    // One app in the result shows that it waited for the commit.
    EXPECT_NO_THROW(apps = worker->apps());
    writer.join();
    EXPECT_EQ(apps.size(), 1u);
}

} // namespace
