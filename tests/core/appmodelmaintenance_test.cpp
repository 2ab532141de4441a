/*
 * Covers two jobs of AppModel: exporting sales as rows and erasing all data. The export tests
 * compute where a range begins, then place sales on both sides of those edges and read them back
 * through exportRows. The erase tests fill the store, the keyring and the relay, run eraseAllData,
 * and compare what is left in each. Erasing restarts the model, so those tests wait for the stream
 * to connect before they look. Where a store failure is needed, a table is renamed away and back.
 */
#include "core/appmodel.h"

#include "awaitfuture.h"
#include "core/exportrange.h"
#include "core/relay/relayclient.h"
#include "core/relay/relaysourceoperations.h"
#include "livemodelfixture.h"
#include "model/calendar.h"
#include "model/storeerror.h"
#include "salefixtures.h"
#include "support/waitfortask.h"

#include <QLocale>
#include <QSignalSpy>

namespace {

// A start of nullopt means that the range has no lower bound.
struct RangeStartCase {
    const char* name;
    ExportRange range;
    QDateTime now;
    std::optional<QDateTime> start;
};

// Takes wall-clock time in Berlin, so the offset follows from the date: one hour ahead of UTC in
// winter and two in summer.
QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

TEST(ExportRange, StartsAtLocalMidnight) {
    const Calendar calendar = Calendar::forZone("Europe/Berlin", QLocale(QLocale::German, QLocale::Germany));
    // For the last 30 days the start is midnight 29 calendar days back: 10 April gives 12 March.
    // Taking off 29 times 24 hours from midnight instead would land on 11 March at 23:00, because
    // the clocks change in between.
    const RangeStartCase cases[] = {
        {"all time has no start", ExportRange::allTime, berlin(2026, 7, 4, 15), std::nullopt},
        {"this year", ExportRange::thisYear, berlin(2026, 7, 4, 15), berlin(2026, 1, 1)},
        {"this year on the first of January", ExportRange::thisYear, berlin(2026, 1, 1, 0, 30),
         berlin(2026, 1, 1)},
        {"this year in the last second", ExportRange::thisYear, berlin(2026, 12, 31, 23, 59, 59),
         berlin(2026, 1, 1)},
        // Today and the 29 days before, across the change to summer time.
        {"last 30 days", ExportRange::last30, berlin(2026, 4, 10, 15), berlin(2026, 3, 12)},
        {"last 30 days at midnight", ExportRange::last30, berlin(2026, 4, 10), berlin(2026, 3, 12)},
        {"last 30 days into the old year", ExportRange::last30, berlin(2026, 1, 5, 8), berlin(2025, 12, 7)},
    };
    for (const RangeStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The moment is passed in UTC, so the calendar has to find the local day itself. Half past
        // midnight in Berlin on 1 January 2026 is 23:30 UTC on 31 December 2025, and judging the
        // year in UTC would give a start in 2025.
        EXPECT_EQ(exportRangeStart(c.range, c.now.toUTC(), calendar), c.start);
    }
    EXPECT_EQ(storedText(ExportRange::last30), "last30");
}

class ExportRowsTest : public LiveModelFixture {
protected:
    ExportRowsTest() {
        const Calendar calendar = Calendar::current();
        yearStart = calendar.yearInterval(noon).start;
        // The same 29 days back that the last-30-days range uses, so the sales below sit exactly
        // on its edge.
        monthStart = calendar.startOfDay(calendar.date(noon).addDays(-29));
        // Each edge gets one sale a second before it and one exactly on it, which shows that a
        // range includes its first moment. The sandbox and test sales lie between them to check
        // the environment filter.
        for (const auto& [id, occurredAt, environment] : {
                 std::tuple{"last-year", yearStart.addSecs(-1), SaleEnvironment::production},
                 std::tuple{"new-year", yearStart, SaleEnvironment::production},
                 std::tuple{"sandbox", yearStart.addDays(3), SaleEnvironment::sandbox},
                 std::tuple{"before-month", monthStart.addSecs(-1), SaleEnvironment::production},
                 std::tuple{"month-start", monthStart, SaleEnvironment::production},
                 std::tuple{"test", noon.addSecs(-7200), SaleEnvironment::test},
                 std::tuple{"today", noon.addSecs(-60), SaleEnvironment::production},
             }) {
            records().insert(fixtureSale(QString::fromLatin1(id), app.id, occurredAt, 1'000,
                                         SaleKind::purchase, environment));
        }
    }

    // Keeps the order in which the rows are returned, so comparing the lists checks the sorting as
    // well as the selection.
    QStringList exportedIDs(ExportRange range, bool includeTest) {
        QStringList ids;
        for (const ExportRow& row : model->exportRows(range, includeTest))
            ids.append(row.id);
        return ids;
    }

    QDateTime yearStart;
    QDateTime monthStart;
};

TEST_F(ExportRowsTest, RangesAndTestSalesOldestFirst) {
    ASSERT_LT(yearStart, monthStart.addSecs(-1)); // the fixture's moment lies well inside its year
    // Without test sales both the sandbox and the test environment drop out, not just the one
    // called test.
    EXPECT_EQ(exportedIDs(ExportRange::allTime, false),
              (QStringList{"last-year", "new-year", "before-month", "month-start", "today"}));
    EXPECT_EQ(
        exportedIDs(ExportRange::allTime, true),
        (QStringList{"last-year", "new-year", "sandbox", "before-month", "month-start", "test", "today"}));
    EXPECT_EQ(exportedIDs(ExportRange::thisYear, false),
              (QStringList{"new-year", "before-month", "month-start", "today"}));
    // The sale one second before the edge is left out and the one on the edge stays.
    EXPECT_EQ(exportedIDs(ExportRange::last30, false), (QStringList{"month-start", "today"}));
    EXPECT_EQ(exportedIDs(ExportRange::last30, true), (QStringList{"month-start", "test", "today"}));
}

TEST_F(ExportRowsTest, SalesOfOneMomentKeepTheOrderTheyWereStoredIn) {
    // Inserted as b, a, c, so that ordering ties by id in either direction would give a different
    // list. At 30 seconds before noon they all follow "today", which lies 60 seconds before it.
    for (const char* id : {"tie-b", "tie-a", "tie-c"})
        records().insert(fixtureSale(QString::fromLatin1(id), app.id, noon.addSecs(-30), 1'000));
    for (ExportRange range : {ExportRange::allTime, ExportRange::last30})
        EXPECT_EQ(exportedIDs(range, false).mid(exportedIDs(range, false).indexOf("today")),
                  (QStringList{"today", "tie-b", "tie-a", "tie-c"}));
}

TEST_F(ExportRowsTest, ARowCarriesTheSaleAsStoredWithoutItsCustomer) {
    // No app id, so the row is expected to say "Deleted app". The -1'250 is the amount in the base
    // currency, while the original amount is set separately below.
    SaleEvent refund = fixtureSale("refund", std::nullopt, noon.addSecs(-30), -1'250, SaleKind::refund,
                                   SaleEnvironment::sandbox);
    refund.providerRaw = QStringLiteral("lemonSqueezy");
    refund.amountMinor = -1'500;
    // Both currency codes are stored in lower case and expected in upper case in the row; the
    // country, by contrast, is expected back as stored.
    refund.currency = QStringLiteral("usd");
    refund.baseCurrency = QStringLiteral("eur");
    refund.country = QStringLiteral("de");
    refund.productName = QStringLiteral("Pro, yearly");
    // The customer hint and the dedupe key are filled in, yet the expected row has no field for
    // either.
    refund.customerHint = QStringLiteral("j•••@example.com");
    refund.dedupeKey = QStringLiteral("order:1");
    records().insert(refund);

    const QList<ExportRow> rows = model->exportRows(ExportRange::last30, true);
    ASSERT_FALSE(rows.isEmpty());
    // The refund is the latest sale, 30 seconds before noon, so it comes last. The comma in its
    // product name stays as it is, since a row holds plain values.
    EXPECT_EQ(rows.last(),
              (ExportRow{"refund", refund.occurredAt, refund.receivedAt, "Deleted app", "Lemon Squeezy",
                         "refund", "sandbox", Money{-1'500, "USD"}, Money{-1'250, "EUR"},
                         QStringLiteral("de"), QStringLiteral("Pro, yearly")}));
    EXPECT_EQ(rows.first().app, "Focus");
}

TEST_F(ExportRowsTest, AStoreThatCannotBeReadIsReported) {
    renameTable("sale_event", "sale_event_away");
    // EXPECT rather than ASSERT, so the table gets its name back even when the expected error does
    // not come.
    EXPECT_THROW(model->exportRows(ExportRange::allTime, true), StoreError);
    renameTable("sale_event_away", "sale_event");
}

class EraseAllDataTest : public LiveModelFixture {
protected:
    // Two sources behind relay endpoints, one on a local "dev-" endpoint, each with its secrets, a sale
    // and a goal; the device registered with the relay.
    void fillWithData() {
        waitForTask(model->start());
        ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));
        endpoints.append(
            waitForTask(model->createRelayEndpoint(QStringLiteral("Focus · Stripe"))).endpointID);
        endpoints.append(
            waitForTask(model->createRelayEndpoint(QStringLiteral("Focus · Paddle"))).endpointID);
        endpoints.append(QStringLiteral("dev-local"));
        for (const QString& endpoint : endpoints) {
            const Source source = addSource(app, SourceMode::webhookAndAPI, apiKey, endpoint);
            awaitFuture(keychain.setString(QStringLiteral("whsec_x"),
                                           RelaySourceOperations::signingSecretAccount(source.keychainRef)));
        }
        records().insert(fixtureSale(QStringLiteral("sale"), app.id, noon, 1'000));
        // The goal and the exchange rate are there to show what an erase leaves in place.
        RevenueGoal goal;
        goal.id = QUuid::createUuid();
        goal.appID = app.id;
        goal.setTarget(Money{100'000, QStringLiteral("USD")});
        goal.createdAt = noon;
        records().insert(goal);
        records().insert(FXRate{"EUR-USD-2026-03-11", "EUR", "USD", 1.25, "2026-03-11", noon});
        // Moves the selection off the entry that the erase is expected to return to, so that the
        // return can be seen.
        model->selectSidebarItem(SidebarItem::apps);
        // Fills the widget snapshot first; finding it empty after the erase would otherwise mean
        // nothing.
        model->fanOut().refreshWidgetSnapshot(records(), model->fxRates());
        ASSERT_FALSE(model->fanOut().snapshot().apps.isEmpty());
        // Kept to compare with the token issued after the restart.
        token = awaitFuture(keychain.string(RelayClient::deviceTokenAccount)).value_or(QString());
    }

    // The restart after an erase opens the stream anew; the state shows connected all along.
    bool waitForStreams(int count) {
        // The spy is in place before the count is first read, so a stream opened in between is not
        // missed. The count covers all streams since the relay began, which is why callers ask for
        // two after one restart.
        QSignalSpy opened(&relay, &TestRelay::streamOpened);
        while (relay.streamConnectionCount() < count) {
            if (!opened.wait(5000))
                return false;
        }
        return waitForState(RelayConnectionState::Case::connected);
    }

    QStringList relayRoutes() const {
        QStringList routes;
        for (const TestRelay::Request& request : relay.requests())
            routes.append(request.route);
        return routes;
    }

    // Compared as a list with the keyring's accounts, so the order of these names matters as well.
    const QStringList relayIdentity{RelayClient::accountIDAccount, RelayClient::devicePrivateKeyAccount,
                                    RelayClient::deviceTokenAccount};
    QStringList endpoints;
    QString token;
};

TEST_F(EraseAllDataTest, RemovesEverythingThenRegistersAnew) {
    fillWithData();
    // Marks where the setup's own requests end, so that only those made from the erase onwards are
    // compared.
    const qsizetype before = relay.requests().size();

    waitForTask(model->eraseAllData());
    ASSERT_TRUE(waitForStreams(2));

    // The relay's endpoints first, the "dev-" one never; then the device is forgotten and, at the
    // restart, registered as a new account.
    const QStringList routes = relayRoutes().mid(before);
    // At least three, because the restarted model may already have sent more; the first three are
    // the ones whose order is fixed.
    ASSERT_GE(routes.size(), 3);
    EXPECT_EQ(routes.mid(0, 3),
              (QStringList{"DELETE v1/endpoints", "DELETE v1/endpoints", "POST v1/register"}));
    for (const TestRelay::Request& request : relay.requests())
        EXPECT_FALSE(request.rawPath.contains("dev-local"));
    for (const TestRelay::Endpoint& endpoint : relay.endpoints())
        EXPECT_TRUE(endpoint.deleted) << endpoint.id.toStdString();
    // The account from the setup and the one registered after the erase.
    EXPECT_EQ(relay.accounts().size(), 2);

    // Only the new identity is left in the keyring.
    EXPECT_EQ(keychainAccounts(), relayIdentity);
    // A missing token falls back to the old one, so the comparison fails in that case instead of
    // passing by accident.
    EXPECT_NE(awaitFuture(keychain.string(RelayClient::deviceTokenAccount)).value_or(token), token);

    EXPECT_TRUE(records().sales().empty());
    EXPECT_TRUE(records().sources().empty());
    EXPECT_TRUE(records().apps().empty());
    // Sales, sources and apps are emptied, while the goal and the exchange rate survive the erase.
    EXPECT_EQ(records().goals().size(), 1u);
    EXPECT_EQ(records().fxRates().size(), 1u);
    EXPECT_EQ(model->sidebarSelection(), SidebarItem::myTree);
    EXPECT_TRUE(model->fanOut().snapshot().apps.isEmpty());
}

TEST_F(EraseAllDataTest, WithoutADeviceTokenNothingGoesToTheRelayButEverythingGoes) {
    // The model has not been started, so there is no registration and no token. The source still
    // names an endpoint, which must not lead to a request to delete it.
    const Source source = addSource(app, SourceMode::apiOnly, apiKey, QStringLiteral("ep_never_registered"));
    records().insert(fixtureSale(QStringLiteral("sale"), app.id, noon, 1'000));

    waitForTask(model->eraseAllData());
    // The erase ends by starting the model even though it was not running before.
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));

    EXPECT_EQ(relayRoutes().count("DELETE v1/endpoints"), 0);
    EXPECT_TRUE(records().sales().empty());
    EXPECT_TRUE(records().sources().empty());
    // What the keyring holds now is the registration of the restart.
    EXPECT_EQ(keychainAccounts(), relayIdentity);
    EXPECT_EQ(relayRoutes().count("POST v1/register"), 1);
    EXPECT_FALSE(records().source(source.id));
}

TEST_F(EraseAllDataTest, FailuresAreLoggedAndTheRestOfTheEraseRuns) {
    fillWithData();
    // Read before the table is renamed, because the sources cannot be fetched after that.
    const Source kept = records().sources().front();
    // Two separate failures are set up: one keyring entry that refuses deletion, and a store whose
    // source table is gone. Each must be logged once without stopping the other steps.
    keyring->undeletable.insert(RelaySourceOperations::apiKeyAccount(kept.keychainRef));
    renameTable("source", "source_away");

    waitForTask(model->eraseAllData());
    ASSERT_TRUE(waitForStreams(2));
    // Has to come before the checks below, which need the store whole again.
    renameTable("source_away", "source");

    EXPECT_EQ(logLines(QStringLiteral("Reset left items in the system keyring:")), 1);
    EXPECT_EQ(logLines(QStringLiteral("Reset failed:")), 1);
    EXPECT_TRUE(keychainAccounts().contains(RelaySourceOperations::apiKeyAccount(kept.keychainRef)));
    // The deletions are one transaction: a failure leaves the records as they were.
    EXPECT_EQ(records().sales().size(), 1u);
    // The selection is reset although the store could not be emptied.
    EXPECT_EQ(model->sidebarSelection(), SidebarItem::myTree);
}

} // namespace
