/*
 * Exercises the list of apps against a real store: reordering, following changes, revenue
 * summaries and the chosen layout. A typical test adds records through the fixture, builds a list
 * model on them, changes the store or the defaults, settles the event loop and compares the rows.
 * What is stored and what is shown are read separately, so a move that reached only one of them is
 * noticed. New sales count in the summaries once the sales revision is bumped, which is why some
 * tests settle and others bump.
 */
#include "apps/appslistmodel.h"
#include "appsfixture.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "platform/uuidtext.h"
#include "support/storebatch.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace {

class AppsListModelTest : public testing::Test {
protected:
    void SetUp() override {
        // The defaults outlive a single test, so a layout saved by an earlier one would otherwise
        // be picked up by the next model.
        fixture.defaults.remove(QStringLiteral("appsLayout"));
        fixture.defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
    }

    // A model on the fixture's store with its first summaries, checked by the item-model tester for as
    // long as it lives.
    std::unique_ptr<AppsListModel> makeModel() {
        auto model = std::make_unique<AppsListModel>();
        // The tester is attached before the model gets its data, so the initial fill is checked as
        // well.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        model->setModel(fixture.model.get());
        AppsFixture::settle();
        return model;
    }

    QStringList names(const AppsListModel& model) const {
        QStringList list;
        for (const AppsListModel::Row& row : model.rows())
            list.append(row.app.name);
        return list;
    }

    // Reads the store and not the list model, so it shows what a move really saved.
    QStringList storedOrder() {
        QStringList list;
        for (const TrackedApp& app : fixture.context().apps())
            list.append(app.name + QLatin1Char(':') + QString::number(app.sortIndex));
        return list;
    }

    // The models made by makeModel point at this fixture's application model. They are locals of
    // the test bodies and therefore gone before these members are destroyed.
    AppsFixture fixture;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// The destination is a gap in the list as it was before the move. With A to E, rows 3 and 0 and
// destination 2, A and D are lifted out and put in front of C, giving B, A, D, C, E; that the rows
// were named in reverse makes no difference. Afterwards the positions run from 0 without gaps or
// ties.
TEST_F(AppsListModelTest, MovesFollowTheListMoveRuleAndRenumberEveryApp) {
    struct Case {
        const char* name;
        std::vector<qint64> sortIndexes;
        QList<int> rows;
        int destination;
        QStringList expected; // name:sortIndex in stored order
    };
    const Case cases[] = {
        {"the last of 5, 5, 9 to the top", {5, 5, 9}, {2}, 0, {"C:0", "A:1", "B:2"}},
        {"a destination equal to the count appends", {0, 1, 2}, {0}, 3, {"B:0", "C:1", "A:2"}},
        {"several rows keep their relative order",
         {0, 1, 2, 3, 4},
         {3, 0},
         2,
         {"B:0", "A:1", "D:2", "C:3", "E:4"}},
        {"a move onto itself still renumbers", {3, 7, 7}, {1}, 1, {"A:0", "B:1", "C:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the apps of the previous case have to go first.
        fixture.clearStore();
        for (size_t i = 0; i < c.sortIndexes.size(); ++i)
            fixture.addApp(QString(QChar(u'A' + int(i))), c.sortIndexes[i]);
        const auto model = makeModel();
        EXPECT_TRUE(model->moveApps(c.rows, c.destination));
        // Checked before the event loop runs: the new order must already be stored when moveApps
        // returns.
        EXPECT_EQ(storedOrder(), c.expected);
        AppsFixture::settle();
        QStringList shown;
        // Cuts the sort index off, so "C:0" becomes "C", to compare the rows once the store's
        // announcement has come back to the model.
        for (const QString& entry : c.expected)
            shown.append(entry.section(u':', 0, 0));
        EXPECT_EQ(names(*model), shown);
    }
}

TEST_F(AppsListModelTest, AFailedMoveChangesNothing) {
    fixture.addApp("A", 0);
    fixture.addApp("B", 1);
    fixture.addApp("C", 2);
    const auto model = makeModel();
    {
        // Another connection makes every change of an app's position fail.
        SQLite::Database other(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                               SQLite::OPEN_READWRITE);
        other.exec("CREATE TRIGGER refuse_moves BEFORE UPDATE OF sort_index ON tracked_app "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // The spy proves that the rows were not moved and then moved back: a refused move must not
    // emit a move at all.
    QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
    EXPECT_FALSE(model->moveApps({2}, 0));
    AppsFixture::settle();
    EXPECT_EQ(storedOrder(), (QStringList{"A:0", "B:1", "C:2"}));
    EXPECT_EQ(names(*model), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(moved.count(), 0);
    // The store file is shared with later tests, whose moves would be refused too if the trigger
    // stayed.
    SQLite::Database(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                     SQLite::OPEN_READWRITE)
        .exec("DROP TRIGGER refuse_moves");
}

TEST_F(AppsListModelTest, RowsFollowTheStoreOneChangeAtATime) {
    const TrackedApp a = fixture.addApp("A", 0);
    fixture.addApp("B", 1);
    const TrackedApp c = fixture.addApp("C", 2);
    const auto model = makeModel();
    ASSERT_EQ(names(*model), (QStringList{"A", "B", "C"}));
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);

    // Three changes are made before the event loop runs. C goes to -1 and so to the front, D ties
    // with B at 1 and follows it as the younger app, and A disappears, which leaves C, B, D.
    TrackedApp last = c;
    last.sortIndex = -1;
    fixture.context().update(last);
    fixture.addApp("D", 1);
    fixture.context().removeApp(a.id);
    AppsFixture::settle();
    EXPECT_EQ(names(*model), (QStringList{"C", "B", "D"}));
    // A reset would also produce the right names, so the signals are counted to show that rows are
    // changed in place. The number of moves is left open, as the same order can be reached in
    // different steps.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(AppsListModelTest, RowsCarryTheirLogosAndAttention) {
    const TrackedApp app = fixture.addApp("Kite", 0);
    fixture.addSource(app, "stripe", "connected");
    fixture.addSource(app, "appStore", "error", true);
    fixture.addSource(app, "stripe", "waiting");
    const TrackedApp calm = fixture.addApp("Calm", 1);
    fixture.addSource(calm, "paddle", "waiting");
    const auto model = makeModel();
    // Three sources give two logos: stripe appears once although two sources use it, and the
    // primary source's appStore stands first.
    EXPECT_EQ(model->data(model->index(0), AppsListModel::ProvidersRole).toStringList(),
              (QStringList{"appStore", "stripe"}));
    // One source in error is enough to ask for attention, while Calm's waiting source is not.
    EXPECT_TRUE(model->data(model->index(0), AppsListModel::NeedsAttentionRole).toBool());
    EXPECT_FALSE(model->data(model->index(1), AppsListModel::NeedsAttentionRole).toBool());
    EXPECT_EQ(model->rowOf(uuidText(calm.id)), 1);
    EXPECT_EQ(model->rowOf(uuidText(QUuid::createUuid())), -1);
}

// Summaries are worked out again for the sales revision, a currency or the base currency, never for a name.
TEST_F(AppsListModelTest, SummariesFollowOnlyWhatTheyDependOn) {
    TrackedApp kite = fixture.addApp("Kite", 0);
    const TrackedApp plain = fixture.addApp("Plain", 1, "#30D158", std::nullopt);
    fixture.addSale(kite, 1000);
    fixture.addSale(plain, 300, "USD");
    const auto model = makeModel();
    // Looks the row up again on each call, so it sees the current summary. It dereferences an
    // optional, hence the assertion on the next line before the first use.
    const auto total = [&](int row) { return model->rows()[size_t(row)].summary->total; };
    ASSERT_TRUE(model->rows()[0].summary);
    EXPECT_EQ(total(0), 1000);

    // This sale is stored without a bump and serves as a probe: had the rename caused a new
    // calculation, the total would read 1500 instead of 1000.
    fixture.addSale(kite, 500);
    kite.name = QStringLiteral("Kite Pro");
    fixture.context().update(kite);
    AppsFixture::settle();
    EXPECT_EQ(model->rows()[0].app.name, QStringLiteral("Kite Pro"));
    EXPECT_EQ(total(0), 1000) << "a rename recomputes nothing";

    fixture.bumpSalesRevision();
    EXPECT_EQ(total(0), 1500);
    // Both sales took the default time of one day ago, so they fall within the last 30 days.
    EXPECT_EQ(model->rows()[0].summary->last30.current, 1500);

    // No bump is needed here. Plain has no currency of its own and follows the base currency, so
    // its 300 in USD must turn into a different amount in EUR.
    fixture.defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
    AppsFixture::settle();
    EXPECT_EQ(model->rows()[1].summary->currency, QStringLiteral("EUR"));
    EXPECT_NE(total(1), 300) << "converted into the new base currency";
}

namespace {

// Each row's app and summary as shown.
std::vector<std::pair<QUuid, std::optional<AppRevenueSummary>>> summaries(const AppsListModel& model) {
    std::vector<std::pair<QUuid, std::optional<AppRevenueSummary>>> shown;
    // Row order is kept, so comparing two such lists covers the order of the apps and whether a
    // summary is present, as well as its figures.
    for (const AppsListModel::Row& row : model.rows())
        shown.emplace_back(row.app.id, row.summary);
    return shown;
}

} // namespace

// After each batch the open screen's summaries are those of a screen opened afresh.
TEST_F(AppsListModelTest, AfterEachBatchTheOpenScreenShowsAFullRebuild) {
    TrackedApp kite = fixture.addApp("Kite", 0);
    const TrackedApp owl = fixture.addApp("Owl", 1, "#30D158", std::nullopt);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The sales lie on both sides of the 30-day line, and Owl has no currency of its own, so the
    // later batches can affect the period figures and the conversion.
    fixture.addSale(kite, 1000, "USD", now.addDays(-45));
    fixture.addSale(owl, 300, "EUR", now.addDays(-2));
    const auto open = makeModel();

    // The batches build on one another: each runs on the store left by those before it, so their
    // order matters. The lambdas capture by reference, which is how the third one can change kite
    // itself.
    const StoreBatch batches[] = {
        {"new sales",
         [&] {
             fixture.addSale(kite, 1200, "EUR", now.addSecs(-120));
             fixture.addSale(owl, 700, "USD", now.addDays(-31));
             fixture.addSale(owl, 5000, "USD", now.addSecs(-60), "sandbox");
         }},
        {"refunds",
         [&] {
             // addSale stores a purchase, so the refund takes a second step that changes the kind
             // of the record just inserted.
             SaleEvent refund = fixture.addSale(kite, -1200, "EUR", now.addSecs(-30));
             refund.kindRaw = QStringLiteral("refund");
             fixture.context().update(refund);
         }},
        {"an app's currency",
         [&] {
             kite.currencyCode = QStringLiteral("EUR");
             fixture.context().update(kite);
         }},
        {"the base currency", [&] { fixture.defaults.set("baseCurrency", QStringLiteral("GBP")); }},
        {"a deleted app", [&] { fixture.context().removeApp(owl.id); }},
    };
    for (const StoreBatch& batch : batches) {
        SCOPED_TRACE(batch.name);
        batch.store();
        fixture.bumpSalesRevision();
        // A second model on the same store works everything out from scratch and serves as the
        // expected value for the one that has been open all along.
        const auto rebuilt = makeModel();
        EXPECT_TRUE(summaries(*open) == summaries(*rebuilt));
        // Two missing summaries would compare as equal, so their presence is checked separately.
        for (const AppsListModel::Row& row : open->rows())
            EXPECT_TRUE(row.summary) << row.app.name.toStdString();
    }
    // Owl went with the last batch. Kite stays in EUR although the base currency is now GBP,
    // because an app's own currency takes precedence.
    EXPECT_EQ(names(*open), QStringList{"Kite"});
    EXPECT_EQ(open->rows()[0].summary->currency, QStringLiteral("EUR"));
}

// Summaries asked for and overtaken before they arrive never reach the rows: the last ones are taken in once.
TEST_F(AppsListModelTest, OvertakenSummariesAreDropped) {
    fixture.addApp("Plain", 0, "#30D158", std::nullopt);
    const auto model = makeModel();
    // Created after makeModel has settled, so the first summaries are not counted.
    QSignalSpy taken(model.get(), &AppsListModel::summariesChanged);
    // Both changes happen without a turn of the event loop between them, so the request for EUR is
    // outdated before its result can be taken in.
    fixture.defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
    fixture.defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("GBP"));
    EXPECT_TRUE(model->loading());
    EXPECT_EQ(model->rows()[0].summary->currency, QStringLiteral("USD"))
        << "the last summary stays meanwhile";
    AppsFixture::settle();
    // A count of two would mean that the EUR result had reached the rows before the GBP one.
    EXPECT_EQ(taken.size(), 1);
    EXPECT_EQ(model->rows()[0].summary->currency, QStringLiteral("GBP"));
}

TEST_F(AppsListModelTest, TheChangeFraction) {
    struct Case {
        qint64 previous;
        qint64 current;
        std::optional<double> change;
    };
    // The difference is divided by the size of the previous amount without its sign: from -200 to
    // 100 is 300 / 200 = 1.5, a rise, and from 400 to 100 is -300 / 400 = -0.75. A previous amount
    // of zero gives no fraction, even when the current one is zero too.
    const Case cases[] = {{0, 500, std::nullopt}, {0, 0, std::nullopt}, {-200, 100, 1.5}, {400, 100, -0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.current);
        AppRevenueSummary summary;
        summary.currency = QStringLiteral("usd");
        summary.last30.previous = c.previous;
        summary.last30.current = c.current;
        const QVariantMap map = AppsListModel::summaryMap(summary);
        EXPECT_EQ(map["currency"].toString(), QStringLiteral("USD"));
        if (c.change)
            EXPECT_DOUBLE_EQ(map["change"].toDouble(), *c.change);
        else
            EXPECT_TRUE(map["change"].isNull());
    }
}

TEST_F(AppsListModelTest, TheLayoutIsKept) {
    auto model = makeModel();
    EXPECT_EQ(model->layoutName(), QStringLiteral("grid"));
    // A name that is not a known layout, written straight into the defaults, leaves the layout at
    // grid.
    fixture.defaults.set(QStringLiteral("appsLayout"), QStringLiteral("mosaic"));
    EXPECT_EQ(model->layoutName(), QStringLiteral("grid"));
    QSignalSpy changed(model.get(), &AppsListModel::layoutChanged);
    model->setLayoutName(QStringLiteral("list"));
    EXPECT_EQ(fixture.defaults.string(QStringLiteral("appsLayout")).value_or(QString()),
              QStringLiteral("list"));
    EXPECT_EQ(changed.count(), 1);
    // An unknown name passed to the setter must not overwrite the saved choice, so a newly built
    // model still comes up with list.
    model->setLayoutName(QStringLiteral("table"));
    EXPECT_EQ(makeModel()->layoutName(), QStringLiteral("list"));
}

} // namespace
