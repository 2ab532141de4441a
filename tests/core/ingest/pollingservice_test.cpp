/*
 * Exercises PollingService against a fake provider API, with time moved by hand. A pass asks the
 * provider of each source that has an API mode and a key, stores the sales it gets, and only then
 * moves that source's cursor. Tests trigger passes through the scheduler or with pollOnce, then
 * compare requests, stored sales, reactions, log lines and cursors. Backfill is a separate path
 * that reads invoices and charges, raises no reactions and sets the cursor to the time it began.
 */
#include "core/ingest/pollingservice.h"

#include "core/livemodelfixture.h"
#include "core/relay/relaystream.h"
#include "core/salefixtures.h"
#include "model/calendar.h"
#include "support/stripewebhook.h"
#include "support/waitfortask.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace {

// Stripe's event for a paid checkout, as its list endpoint gives it.
nlohmann::json checkoutEvent(const QString& id, qint64 amountMinor, const QDateTime& created) {
    return nlohmann::json::parse(stripeCheckoutBody(id, amountMinor, created).toStdString());
}

// A captured charge as Stripe's charge list gives it.
nlohmann::json charge(const std::string& id, const QDateTime& created) {
    return {{"id", id},
            {"object", "charge"},
            {"status", "succeeded"},
            {"amount", 900},
            {"currency", "usd"},
            {"livemode", true},
            {"created", created.toSecsSinceEpoch()}};
}

// Cursors are stored as decimal text in whole Unix seconds, so expected values are built in the
// same form.
QString seconds(const QDateTime& moment) {
    return QString::number(moment.toSecsSinceEpoch());
}

using PollingServiceTest = LiveModelFixture;

// Traces two minutes of scheduler time. The pass at 60 seconds finds the stream live and asks
// nobody, and the one at 120 seconds finds it paused and polls. A second loop from the repeated
// start would show up as extra passes in the counts.
TEST_F(PollingServiceTest, PollsEveryMinuteOnlyWhileTheStreamIsNotLive) {
    const Source source = addSource(app, SourceMode::apiOnly, apiKey);
    stripe.setList("/v1/events", nlohmann::json::array({checkoutEvent("evt_p1", 1'200, noon.addSecs(-60))}));
    QSignalSpy passes(&poller(), &PollingService::passFinished);
    // A second start keeps the one loop.
    waitForTask(model->start());
    waitForTask(model->start());
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));

    // Paused for sleep: the stream is down, but nothing happens before the first minute is over.
    model->relayStream().pause();
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_EQ(passes.count(), 0);
    model->relayStream().resume();
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));

    // Live at the minute: the pass asks nobody.
    scheduler.advance(std::chrono::seconds(1));
    ASSERT_EQ(passes.count(), 1);
    EXPECT_TRUE(stripe.requests().isEmpty());
    EXPECT_FALSE(storedCursor(source));

    // Down at the next minute: the source is polled and its sale announced.
    model->relayStream().pause();
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_EQ(passes.count(), 1);
    scheduler.advance(std::chrono::seconds(1));
    // The second pass waits for an answer and may end later. The count is checked first because
    // wait only notices signals emitted after it is called.
    ASSERT_TRUE(passes.count() == 2 || passes.wait(5000));
    EXPECT_EQ(passes.count(), 2);
    EXPECT_EQ(stripe.requests().size(), 1);
    EXPECT_EQ(records().sales().size(), 1u);
    EXPECT_EQ(reactions.island, 1);
    // The cursor is the creation time of the event, not the time of the poll.
    EXPECT_EQ(storedCursor(source), seconds(noon.addSecs(-60)));
}

// One row of the cursor table: the state before a poll, the trouble it meets, and what must be
// left afterwards.
struct CursorCase {
    const char* name;
    std::optional<QString> stored;
    int status;      // of Stripe's answer
    bool storeFails; // the sales cannot be stored
    QString expectedCursor;
    size_t expectedSales;
    int expectedFailureLines;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const CursorCase& c, std::ostream* out) {
    *out << c.name;
}

class PollCursorTest : public LiveModelFixture, public testing::WithParamInterface<CursorCase> {};

TEST_P(PollCursorTest, TheCursorMovesOnlyOnceTheSalesAreStored) {
    const CursorCase& c = GetParam();
    Source source = addSource(app, SourceMode::webhookAndAPI, apiKey);
    // The cursor is written through the records, so the pass reads it from the store like one left
    // by an earlier poll.
    source.pollCursor = c.stored;
    records().update(source);
    const QDateTime first = noon.addSecs(-600);
    const QDateTime newest = noon.addSecs(-120);
    if (c.status == 200) {
        // The newest event comes first, so the cursor has to be the latest creation time and not
        // that of the last element read.
        stripe.setList("/v1/events", nlohmann::json::array({checkoutEvent("evt_c2", 700, newest),
                                                            checkoutEvent("evt_c1", 500, first)}));
    } else {
        stripe.respond("/v1/events", {c.status, R"({"error":{"message":"down"}})", {}});
    }
    // With its table renamed away, storing a sale fails while the source, and so its cursor, can
    // still be read and written.
    if (c.storeFails)
        renameTable("sale_event", "sale_event_away");

    pollOnce();
    // The table must be back before the sales are counted below.
    if (c.storeFails)
        renameTable("sale_event_away", "sale_event");

    EXPECT_EQ(stripe.requests().size(), 1);
    EXPECT_EQ(storedCursor(source), c.expectedCursor);
    EXPECT_EQ(records().sales().size(), c.expectedSales);
    // Writing the cursor keeps what the ingest wrote onto the source.
    EXPECT_EQ(records().source(source.id)->lastEventAt.has_value(), c.expectedSales > 0);
    EXPECT_EQ(logLines(QStringLiteral("Poll failed for stripe: ")), c.expectedFailureLines);
}

// The cursor expected after a first poll that finds no events: the start of the one-hour
// look-back.
const QString hourAgo = QString::number(LiveModelFixture::noon.toSecsSinceEpoch() - 3600);
// Must match newest in the test above, which is also 120 seconds before noon.
const QString newestEvent = QString::number(LiveModelFixture::noon.toSecsSinceEpoch() - 120);
// Half an hour before noon, older than both events of the test, so a successful poll has to move
// forward from it.
const QString earlier = QString::number(LiveModelFixture::noon.toSecsSinceEpoch() - 1800);

// In the provider error row the cursor stays at 1800 seconds before noon and one failure line is
// logged. The failed store row keeps the cursor as well but logs no "Poll failed" line, because
// the poll itself got its answer.
INSTANTIATE_TEST_SUITE_P(
    Polling, PollCursorTest,
    testing::Values(CursorCase{"NewSalesMoveTheCursor", earlier, 200, false, newestEvent, 2, 0},
                    CursorCase{"AFirstPollLooksBackAnHour", std::nullopt, 200, false, newestEvent, 2, 0},
                    CursorCase{"AProviderErrorKeepsTheCursor", earlier, 500, false, earlier, 0, 1},
                    CursorCase{"AFailedStoreKeepsTheCursor", earlier, 200, true, earlier, 0, 0}),
    [](const testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST_F(PollingServiceTest, SalesThatCouldNotBeStoredAreFetchedAgain) {
    const Source source = addSource(app, SourceMode::apiOnly, apiKey);
    stripe.setList("/v1/events", nlohmann::json::array({checkoutEvent("evt_r1", 800, noon.addSecs(-300))}));
    renameTable("sale_event", "sale_event_away");
    pollOnce();
    renameTable("sale_event_away", "sale_event");
    // A storage failure is logged under the ingest's own prefix, unlike a provider failure.
    EXPECT_EQ(logLines(QStringLiteral("Ingest failed:")), 1);

    pollOnce();
    ASSERT_EQ(stripe.requests().size(), 2);
    EXPECT_EQ(stripe.requests()[0].query, stripe.requests()[1].query); // asked from the same cursor
    EXPECT_EQ(records().sales().size(), 1u);
    // One reaction over both passes: the sale is announced once, although it was fetched twice.
    EXPECT_EQ(reactions.island, 1);
    EXPECT_EQ(storedCursor(source), seconds(noon.addSecs(-300)));
}

TEST_F(PollingServiceTest, OnlySourcesWithAnAPIModeAndAKeyArePolled) {
    // Store order: Polar fails, the webhook source is left alone, the keyless one is skipped without a
    // word, and the ones after it are still polled, an empty key included.
    const Source polar = addSource(app, SourceMode::apiOnly, QStringLiteral("polar_oat_poll"), std::nullopt,
                                   ProviderKind::polar);
    const Source webhookOnly = addSource(app, SourceMode::webhookOnly, apiKey);
    const Source keyless = addSource(app, SourceMode::apiOnly, std::nullopt);
    const Source emptyKey = addSource(app, SourceMode::apiOnly, QString());
    const Source polled = addSource(app, SourceMode::webhookAndAPI, apiKey);
    stripe.setList("/v1/events", nlohmann::json::array());

    pollOnce();

    EXPECT_EQ(logLines(QStringLiteral("Poll failed for polar: ")), 1);
    // The shorter prefix matches failures of any provider, so a count of one means that Polar's is
    // the only one.
    EXPECT_EQ(logLines(QStringLiteral("Poll failed for")), 1);
    EXPECT_FALSE(storedCursor(polar));
    EXPECT_FALSE(storedCursor(webhookOnly));
    EXPECT_FALSE(storedCursor(keyless));
    // An empty answer still stores a cursor for a source that had none.
    EXPECT_EQ(storedCursor(emptyKey), hourAgo);
    EXPECT_EQ(storedCursor(polled), hourAgo);
    QList<QByteArray> stripeKeys;
    // The path check keeps requests to other endpoints out of the count. Two remain, from the
    // source with the empty key and then from the one with a real key, which is why the last
    // header is compared.
    for (const FakeProviderAPI::Request& request : stripe.requests()) {
        if (request.path == u"/v1/events")
            stripeKeys.append(request.header("Authorization").value_or("<none>"));
    }
    EXPECT_EQ(stripeKeys.size(), 2);
    EXPECT_EQ(stripeKeys.last(), "Bearer " + apiKey.toUtf8());
}

TEST_F(PollingServiceTest, PolledDraftsAreCompletedLikeFrames) {
    // An app of its own in EUR, so that the filled-in currency can be told from the usual one.
    TrackedApp euros = fixtureApp(QStringLiteral("Euro Notes"), 1, QStringLiteral("EUR"));
    records().insert(euros);
    addSource(euros, SourceMode::apiOnly, apiKey);
    nlohmann::json event = checkoutEvent("evt_nocurrency", 1'000, noon.addSecs(-60));
    // With the currency blank, the sale can only get EUR from the app that its source belongs to.
    event["data"]["object"]["currency"] = "";
    stripe.setList("/v1/events", nlohmann::json::array({event}));

    pollOnce();

    ASSERT_EQ(records().sales().size(), 1u);
    EXPECT_EQ(records().sales().front().currency, "EUR");
}

// Covers both moments of a pause. Before a pass, no request goes out; during one, the request has
// been made but its sale is dropped and the cursor stays unset, so those events are not skipped
// later.
TEST_F(PollingServiceTest, PausedPollingStoresNothingEvenFromAPassUnderWay) {
    const Source source = addSource(app, SourceMode::apiOnly, apiKey);
    stripe.setList("/v1/events", nlohmann::json::array({checkoutEvent("evt_w1", 600, noon.addSecs(-60))}));

    poller().pause();
    pollOnce();
    EXPECT_TRUE(stripe.requests().isEmpty());
    // Without this the second half would make no request and would not reach the case of a pass
    // under way.
    poller().resume();

    // Paused while Stripe is being asked, as an erase does.
    QObject::connect(&stripe, &FakeProviderAPI::requestReceived, &poller(), [this] { poller().pause(); });
    pollOnce();
    EXPECT_EQ(stripe.requests().size(), 1);
    EXPECT_TRUE(records().sales().empty());
    EXPECT_FALSE(storedCursor(source));
}

TEST_F(PollingServiceTest, ABackfillStoresNinetyDaysWithoutAlertsAndCursorsItsStart) {
    const Source source = addSource(app, SourceMode::apiOnly, apiKey);
    // Counted in calendar days, which can differ from 90 times 24 hours where daylight saving
    // changes.
    const QDateTime since = Calendar::current().addDays(noon, -90);
    stripe.setList("/v1/invoices", nlohmann::json::array());
    // The three charges test the lower bound: the one exactly at since is kept and the one a
    // second earlier is not, which leaves two stored sales.
    stripe.setList("/v1/charges",
                   nlohmann::json::array({charge("ch_today", noon.addSecs(-60)), charge("ch_edge", since),
                                          charge("ch_before", since.addSecs(-1))}));
    // Time goes on while Stripe answers; sales made meanwhile belong to the next poll.
    QObject::connect(&stripe, &FakeProviderAPI::requestReceived, &stripe, [this] { clock.advance(30); });
    // Set up before the backfill, so that it is already listening when the new sales are
    // announced.
    QSignalSpy revisions(model.get(), &AppModel::salesRevisionChanged);

    waitForTask(PollingService::backfill(source.id, *model, 90));

    ASSERT_EQ(stripe.requests().size(), 2);
    // The invoices are asked for first, so index 1 is the charge request.
    EXPECT_TRUE(stripe.requests()[1].query.contains("created[gte]=" + seconds(since)));
    QStringList stored;
    for (const SaleEvent& sale : records().sales())
        stored.append(sale.id);
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(reactions.total(), 0);
    // The clock moved on with each of the two requests, yet the cursor is noon, when the backfill
    // began. A cursor from its end would skip sales made in between.
    EXPECT_EQ(storedCursor(source), seconds(noon));
    // The wait only accepts a signal emitted from here on, so the change must be announced after
    // the backfill has returned.
    EXPECT_TRUE(revisions.wait(2000)); // the screens still learn of the new sales
}

TEST_F(PollingServiceTest, AFailedBackfillLeavesTheCursorAlone) {
    Source source = addSource(app, SourceMode::apiOnly, apiKey);
    source.pollCursor = QStringLiteral("1700000000");
    records().update(source);
    // Failing the first list is enough: the count of one request at the end shows that the charges
    // are not asked for after it.
    stripe.respond("/v1/invoices", {500, "{}", {}});

    waitForTask(PollingService::backfill(source.id, *model, 90));
    EXPECT_EQ(logLines(QStringLiteral("Backfill failed: ")), 1);
    EXPECT_EQ(storedCursor(source), QStringLiteral("1700000000"));

    // Without a key nothing is asked and nothing is said.
    const Source keyless = addSource(app, SourceMode::apiOnly, std::nullopt);
    waitForTask(PollingService::backfill(keyless.id, *model, 90));
    // Still the single request of the failed backfill above, so the keyless source added none.
    EXPECT_EQ(stripe.requests().size(), 1);
    EXPECT_FALSE(storedCursor(keyless));
}

} // namespace
