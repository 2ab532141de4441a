/*
 * Sends drafts through the pipeline and checks what is stored, what is announced and what happens
 * to the source and the app. Repeats are recognised by event id or by dedupe key, and a primary
 * source's copy may replace another one without being announced. Amounts get their sign from the
 * kind and are converted to the base and app currencies. The later tests cover transactions: a
 * failure undoes everything stored with it, several batches in one call act in order, and
 * concurrent calls don't mix.
 */
#include "core/ingest/pipelineerror.h"
#include "model/saleidentity.h"
#include "model/storeerror.h"
#include "platform/appgroup.h"
#include "platform/log.h"

#include "core/pipelinefixture.h"
#include "support/waitfortask.h"

#include <SQLiteCpp/Database.h>

#include <limits>

namespace {

using EventPipelineTest = PipelineFixture;

// The id depends on the provider and the event id but not on the source, so one event delivered by
// two sources has a single id.
QString saleID(const QString& eventID) {
    return saleEventID(ProviderKind::stripe, eventID);
}

SaleEventDraft withKey(SaleEventDraft draft, const QString& dedupeKey) {
    draft.dedupeKey = dedupeKey;
    return draft;
}

TEST_F(EventPipelineTest, StoresEachProviderEventOnce) {
    const TrackedApp app = addApp();
    const Source source = addSource(app);

    // Four drafts make two sales: the second evt_1 repeats an id, and evt_3 repeats the key of
    // evt_2. The first of each pair is kept.
    const auto first = ingest({draft("evt_1"), draft("evt_1"), withKey(draft("evt_2"), "order-9"),
                               withKey(draft("evt_3"), "order-9")},
                              source.id);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].id, saleID("evt_1"));
    EXPECT_EQ(first[1].id, saleID("evt_2"));
    EXPECT_EQ(records().sales().size(), 2u);
    EXPECT_FALSE(records().sale(saleID("evt_3")));

    // A redelivery changes nothing, not even the source's last event time.
    const auto stamped = records().source(source.id);
    // Time has to move on, or a renewed event time would look the same as the old one. Below,
    // evt_4 has an id not seen before and is stopped by its key alone.
    clock.advance(300);
    EXPECT_TRUE(ingest({draft("evt_1"), withKey(draft("evt_4"), "order-9")}, source.id).isEmpty());
    EXPECT_EQ(records().source(source.id), stamped);
    EXPECT_EQ(records().sales().size(), 2u);
}

TEST_F(EventPipelineTest, PrimarySourceCopyReplacesOthersButIsNotAnnounced) {
    // withoutSource is first stored from a secondary source, which is then removed; the sale
    // itself stays.
    enum class Stored { primary, secondary, withoutSource };
    struct Case {
        const char* name;
        Stored stored;
        std::optional<bool> batchPrimary; // none: the batch names the app only
        bool replaces;
    };
    const Case cases[] = {
        {"primary over secondary", Stored::secondary, true, true},
        {"primary over a copy whose source is gone", Stored::withoutSource, true, true},
        {"primary never over primary", Stored::primary, true, false},
        {"secondary never over primary", Stored::primary, false, false},
        {"secondary never over secondary", Stored::secondary, false, false},
        {"no source never replaces", Stored::secondary, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackedApp app = addApp();
        const Source earlier = addSource(app, c.stored == Stored::primary);
        // The cases share one store and event ids count across apps, so the app's id is part of
        // the event. The key "order-1" is repeated in every case and still stores a sale, because
        // keys are compared within one app.
        ASSERT_EQ(ingest({withKey(draft("first-" + app.id.toString()), "order-1")}, earlier.id).size(), 1);
        if (c.stored == Stored::withoutSource)
            records().removeSource(earlier.id);

        // It starts out with an error so that the checks below can tell whether the batch touched
        // it: a replacement counts as an event and sets it to connected, a skipped copy leaves the
        // error in place.
        const Source later = addSource(app, c.batchPrimary.value_or(false), SourceStatus::error("offline"));
        clock.advance(60);
        const QString copyEvent = "copy-" + app.id.toString();
        const auto announced = c.batchPrimary
                                   ? ingest({withKey(draft(copyEvent), "order-1")}, later.id)
                                   : ingest({withKey(draft(copyEvent), "order-1")}, std::nullopt, app.id);
        EXPECT_TRUE(announced.isEmpty());

        const auto sales = records().sales(app.id);
        ASSERT_EQ(sales.size(), 1u);
        // Both copies would give a count of one, so the id is what shows which of them survived.
        EXPECT_EQ(sales[0].id == saleID(copyEvent), c.replaces);
        const auto marked = records().source(later.id);
        EXPECT_EQ(marked->statusRaw, c.replaces ? "connected" : "error");
        EXPECT_EQ(marked->lastEventAt, c.replaces ? std::optional(clock.now()) : std::nullopt);
    }
}

TEST_F(EventPipelineTest, AmountsFollowTheKind) {
    struct Case {
        SaleKind kind;
        qint64 amount;
        QString currency;
        qint64 stored;
        qint64 base;
        Money inAppCurrency; // the app's currency is GBP
    };
    // The kind sets the sign whatever the provider sent: -1000 for a purchase is stored as 1000,
    // and 500 for a refund as -500. Trials and cancellations are stored as 0. The base comes first
    // and the app amount follows: 1000 USD are 800 EUR, and those are 640 GBP. In the other
    // direction 700 GBP are 875 EUR. A sale already in the app's currency keeps its exact amount.
    const Case cases[] = {
        {SaleKind::purchase, -1000, "USD", 1000, 800, {640, "GBP"}},
        {SaleKind::renewal, 1000, "EUR", 1000, 1000, {800, "GBP"}},
        {SaleKind::refund, 500, "USD", -500, -400, {-320, "GBP"}},
        {SaleKind::chargeback, -500, "USD", -500, -400, {-320, "GBP"}},
        {SaleKind::trialStarted, 999, "USD", 0, 0, {0, "GBP"}},
        {SaleKind::cancellation, 999, "XYZ", 0, 0, {0, "XYZ"}},
        {SaleKind::purchase, 700, "GBP", 700, 875, {700, "GBP"}},
        {SaleKind::purchase, 700, "XYZ", 700, 0, {700, "XYZ"}}, // no rate: base 0, app amount unconverted
        {SaleKind::purchase, 700, "", 700, 0, {700, ""}},
    };
    // Marked as chosen by hand, so the dollar and euro sales can't move the app away from GBP
    // between cases.
    const TrackedApp app = addApp(QStringLiteral("GBP"), true);
    const Source source = addSource(app);
    int n = 0;
    for (const Case& c : cases) {
        const QString event = QStringLiteral("evt_%1").arg(++n);
        SCOPED_TRACE(event.toStdString());
        const auto announced = ingest({draft(event, c.kind, c.amount, c.currency)}, source.id);
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced[0].amount, (Money{c.stored, c.currency}));
        EXPECT_EQ(announced[0].baseAmount, (Money{c.base, "EUR"}));
        EXPECT_EQ(announced[0].appAmount, c.inAppCurrency);
        const auto sale = records().sale(saleID(event));
        EXPECT_EQ(sale->amountMinor, c.stored);
        EXPECT_EQ(sale->amountBaseMinor, c.base);
        EXPECT_EQ(sale->baseCurrency, "EUR");
    }
}

TEST_F(EventPipelineTest, StoresCodesUpperCasedAndAnnouncesTheCountryAsReceived) {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("eur"));
    const TrackedApp app = addApp(QStringLiteral("EUR"), true);
    const Source source = addSource(app);
    SaleEventDraft lower = draft("evt_1", SaleKind::purchase, 1000, "usd");
    lower.country = QStringLiteral("de");
    lower.productName = QStringLiteral("Pro");
    lower.customerHint = QStringLiteral("a•••@example.com");

    const auto announced = ingest({lower}, source.id);
    ASSERT_EQ(announced.size(), 1);
    const IngestedSale& sale = announced[0];
    EXPECT_EQ(sale.amount, (Money{1000, "USD"}));
    EXPECT_EQ(sale.appAmount, (Money{800, "EUR"}));
    EXPECT_EQ(sale.baseAmount, (Money{800, "EUR"}));
    // The announcement keeps "de", while the stored sale below has "DE". The currency code, in
    // contrast, is in upper case in both.
    EXPECT_EQ(sale.country, "de");
    EXPECT_EQ(sale.appID, app.id);
    EXPECT_EQ(sale.appName, app.name);
    EXPECT_EQ(sale.productName, "Pro");

    const auto stored = records().sale(sale.id);
    EXPECT_EQ(stored->currency, "USD");
    EXPECT_EQ(stored->country, "DE");
    EXPECT_EQ(stored->baseCurrency, "eur"); // as the preference gave it
    EXPECT_EQ(stored->sourceID, source.id);
    EXPECT_EQ(stored->customerHint, lower.customerHint);
    EXPECT_EQ(stored->receivedAt, clock.now());
}

TEST_F(EventPipelineTest, StoringASaleClearsAnErrorStatus) {
    const TrackedApp app = addApp();
    const Source source = addSource(app, false, SourceStatus::error("Invalid signature"));
    // Moves the clock off the time the source was created, so the last event time can be traced to
    // this batch.
    clock.advance(90);
    ASSERT_EQ(ingest({draft("evt_1")}, source.id).size(), 1);
    const auto marked = records().source(source.id);
    EXPECT_EQ(marked->statusRaw, "connected");
    // The message goes together with the error status; leaving it would show a connected source
    // with an old complaint.
    EXPECT_EQ(marked->statusMessage, std::nullopt);
    EXPECT_EQ(marked->lastEventAt, clock.now());
}

TEST_F(EventPipelineTest, MissingOwnersAreErrors) {
    const TrackedApp app = addApp();
    const Source gone = addSource(app);
    records().removeSource(gone.id);
    Source orphan = addSource(app);
    // A source that exists but belongs to no app, which is a different error from a source that is
    // gone.
    orphan.appID = std::nullopt;
    records().update(orphan);

    struct Case {
        const char* name;
        std::optional<QUuid> sourceID;
        std::optional<QUuid> appID;
        PipelineError expected;
    };
    // The first two cases also pass a valid app, and it doesn't help: once a source is named, the
    // pipeline doesn't fall back to the app id.
    const Case cases[] = {
        {"deleted source", gone.id, app.id, PipelineError::unknownSource()},
        {"source without an app", orphan.id, app.id, PipelineError::unknownApp()},
        {"neither source nor app", std::nullopt, std::nullopt, PipelineError::unknownApp()},
        {"unknown app", std::nullopt, QUuid::createUuid(), PipelineError::unknownApp()},
    };
    for (const Case& c : cases) {
        // An empty list has to fail in the same way, so the owner is looked up before the drafts
        // are.
        for (const auto& drafts : {QList<SaleEventDraft>{}, QList<SaleEventDraft>{draft("evt_1")}}) {
            SCOPED_TRACE(std::string(c.name) + (drafts.isEmpty() ? ", empty" : ", one draft"));
            try {
                ingest(drafts, c.sourceID, c.appID);
                // Reached when ingest() returned normally, which would otherwise let the case pass
                // without a check.
                ADD_FAILURE() << "no error";
            } catch (const PipelineError& error) {
                EXPECT_EQ(error, c.expected);
                EXPECT_EQ(error.text(), c.expected.text());
            }
        }
    }
    EXPECT_EQ(PipelineError::unknownSource().text(), "The source for this event no longer exists.");
    EXPECT_EQ(PipelineError::unknownApp().text(), "The app for this event no longer exists.");
    EXPECT_TRUE(records().sales().empty());
}

TEST_F(EventPipelineTest, EmptyBatchChangesNothing) {
    // Needed before the batch runs, because the test reads the message back from the recent log
    // entries.
    Log::install();
    const TrackedApp app = addApp();
    const Source source = addSource(app);
    EXPECT_TRUE(ingest({}, source.id).isEmpty());
    // The whole records are compared, so a changed status, time or currency would show up here.
    EXPECT_EQ(records().app(app.id), app);
    EXPECT_EQ(records().source(source.id), source);
    const auto entries = Log::recentEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().message, "Ingested 0 new event(s)");
    EXPECT_EQ(entries.last().category, "pipeline");
}

TEST_F(EventPipelineTest, DraftWithoutAMagnitudeIsDroppedAlone) {
    const TrackedApp app = addApp();
    const Source source = addSource(app);
    const auto announced = ingest(
        {draft("evt_bad", SaleKind::refund, std::numeric_limits<qint64>::min()), draft("evt_ok")}, source.id);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0].id, saleID("evt_ok"));
    EXPECT_FALSE(records().sale(saleID("evt_bad")));
}

// A second connection on the same file sets a trap that fires on the sale with product "boom": either at
// once, or only when the transaction commits (a deferred foreign key that cannot be satisfied).
class FailingBatch : public EventPipelineTest, public testing::WithParamInterface<bool> {
protected:
    // Changes the schema through a connection of its own, which is closed when the function
    // returns. Sales with other product names don't set off the trigger, so ordinary batches still
    // work while the trap is in place.
    void setTrap(bool atCommit) {
        SQLite::Database database(
            QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")).toStdString(),
            SQLite::OPEN_READWRITE);
        if (atCommit) {
            database.exec("CREATE TABLE trap_parent (id TEXT PRIMARY KEY)");
            // The trigger adds a row whose parent doesn't exist. Being deferred, the foreign key
            // lets the insert through and makes the commit fail. SQLite enforces foreign keys per
            // connection, so what counts is the setting of the connection that stores the sale,
            // not of this one.
            database.exec("CREATE TABLE trap (parent TEXT REFERENCES trap_parent (id) DEFERRABLE INITIALLY "
                          "DEFERRED)");
            database.exec(
                "CREATE TRIGGER trap_sale AFTER INSERT ON sale_event WHEN NEW.product_name = 'boom' "
                "BEGIN INSERT INTO trap (parent) VALUES ('missing'); END");
        } else {
            // Here the insert itself fails, before there is anything to commit.
            database.exec(
                "CREATE TRIGGER trap_sale AFTER INSERT ON sale_event WHEN NEW.product_name = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
        }
    }
    void disarm() {
        SQLite::Database database(
            QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")).toStdString(),
            SQLite::OPEN_READWRITE);
        // Dropping the trigger is enough: the trap tables may stay, since nothing else writes to
        // them.
        database.exec("DROP TRIGGER trap_sale");
    }
};

TEST_P(FailingBatch, LeavesNothingBehindForTheNextBatch) {
    const TrackedApp app = addApp();
    const Source primary = addSource(app, true, SourceStatus::error("offline"));
    const Source other = addSource(app);
    // This copy comes from a secondary source, so the primary's batch below is entitled to replace
    // it. It is stored before the trap is set.
    ASSERT_EQ(ingest({withKey(draft("evt_copy"), "order-1")}, other.id).size(), 1);
    const auto before = records().source(primary.id);
    setTrap(GetParam());

    const auto inPounds = [](const QString& event) { return draft(event, SaleKind::purchase, 500, "GBP"); };
    SaleEventDraft boom = inPounds("evt_boom");
    boom.productName = QStringLiteral("boom");
    // The failing draft comes last, so the replacement and the new sale have already been carried
    // out and there is something to undo.
    const QList<SaleEventDraft> batch{withKey(inPounds("evt_replacing"), "order-1"), inPounds("evt_new"),
                                      boom};
    // A replacement, a new sale, the source's status, the app's currency, then the failure: all of it goes.
    EXPECT_THROW(ingest(batch, primary.id), StoreError);
    const auto untouched = records().sales(app.id);
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_EQ(untouched[0].id, saleID("evt_copy"));
    EXPECT_EQ(records().source(primary.id), before);
    // Pounds would have outnumbered the single dollar sale had the batch stayed, so USD shows that
    // the currency was rolled back too.
    EXPECT_EQ(records().app(app.id)->currencyCode, "USD");

    // The next batch commits only its own sale.
    const auto next = ingest({draft("evt_next")}, other.id);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(records().sales(app.id).size(), 2u);
    EXPECT_FALSE(records().sale(saleID("evt_new")));

    // Redelivered once the fault is gone, the batch is stored, not skipped as already seen.
    disarm();
    // If the failed attempt had left its ids or keys marked as seen, these drafts would now be
    // dropped as repeats.
    const auto redelivered = ingest(batch, primary.id);
    EXPECT_EQ(redelivered.size(), 2); // the replacement is not announced
    EXPECT_FALSE(records().sale(saleID("evt_copy")));
    EXPECT_EQ(records().source(primary.id)->statusRaw, "connected");
    // Three pound sales now stand against the one from evt_next, so the count settles it.
    EXPECT_EQ(records().app(app.id)->currencyCode, "GBP");
}

TEST_P(FailingBatch, TakesTheBatchesStoredWithItAlong) {
    const TrackedApp app = addApp();
    const Source source = addSource(app);
    setTrap(GetParam());
    SaleEventDraft boom = draft("evt_boom", SaleKind::purchase, 3000, "GBP");
    boom.productName = QStringLiteral("boom");
    // Both batches go into one call and share its transaction, so the failure of the second also
    // takes evt_before, which had nothing wrong with it.
    EXPECT_THROW(waitForTask(pipeline->ingest(
                     {{{draft("evt_before")}, source.id, std::nullopt}, {{boom}, source.id, std::nullopt}})),
                 StoreError);
    EXPECT_TRUE(records().sales(app.id).empty());
    disarm();
    // The currency the rolled-back pounds had tipped is not remembered.
    ASSERT_EQ(ingest({draft("evt_after")}, source.id).size(), 1);
    EXPECT_EQ(records().app(app.id)->currencyCode, "USD");
}

// Runs each FailingBatch test twice, and the name says where the failure strikes: false is at the
// insert, true at the commit.
INSTANTIATE_TEST_SUITE_P(EventPipelineTest, FailingBatch, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AtCommit" : "AtAStatement"; });

QStringList idsOf(const SaleBatchOutcome& outcome) {
    QStringList ids;
    // std::get throws if the outcome holds an error, so a batch that failed can't pass for one
    // that announced nothing.
    for (const IngestedSale& sale : std::get<StoredBatch>(outcome).announced)
        ids.append(sale.id);
    return ids;
}

// Frames that arrived together: one transaction whose result is that of the batches one after the other.
TEST_F(EventPipelineTest, BatchesStoredTogetherActAsIfOneFollowedTheOther) {
    const TrackedApp app = addApp();
    const Source other = addSource(app);
    const Source primary = addSource(app, true, SourceStatus::error("offline"));
    const Source gone = addSource(app);
    records().removeSource(gone.id);
    const TrackedApp pounds = addApp();
    const Source poundsSource = addSource(pounds);
    const auto inPounds = [](const QString& event) { return draft(event, SaleKind::purchase, 3000, "GBP"); };

    // Outcomes come back in the order of the batches. A missing source is reported as the outcome
    // of its own batch and not thrown, so the ones around it are stored as usual; a storage
    // failure, in contrast, ends the whole call.
    const QList<SaleBatchOutcome> outcomes = waitForTask(pipeline->ingest({
        {{withKey(draft("evt_a"), "order-1"), draft("evt_b")}, other.id, std::nullopt},
        {{draft("evt_lost")}, gone.id, std::nullopt},
        {{withKey(draft("evt_c"), "order-1"), draft("evt_b"), draft("evt_d")}, primary.id, std::nullopt},
        {{draft("evt_e")}, std::nullopt, app.id},
        {{inPounds("evt_gbp")}, poundsSource.id, std::nullopt},
        {{draft("evt_usd")}, poundsSource.id, std::nullopt},
    }));
    ASSERT_EQ(outcomes.size(), 6);
    // evt_a is still announced, although the third batch replaces it within the same transaction.
    EXPECT_EQ(idsOf(outcomes[0]), (QStringList{saleID("evt_a"), saleID("evt_b")}));
    EXPECT_EQ(std::get<PipelineError>(outcomes[1]), PipelineError::unknownSource());
    // The primary copy replaces evt_a unannounced, and says so; evt_b came a batch earlier.
    EXPECT_EQ(idsOf(outcomes[2]), QStringList{saleID("evt_d")});
    EXPECT_TRUE(std::get<StoredBatch>(outcomes[2]).replacedCopies);
    EXPECT_FALSE(std::get<StoredBatch>(outcomes[0]).replacedCopies);
    EXPECT_EQ(idsOf(outcomes[3]), QStringList{saleID("evt_e")});
    QStringList stored;
    for (const SaleEvent& sale : records().sales(app.id))
        stored.append(sale.id);
    QStringList expected{saleID("evt_b"), saleID("evt_c"), saleID("evt_d"), saleID("evt_e")};
    // The order in which the store returns sales isn't under test, so both lists are sorted before
    // they are compared.
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(records().source(primary.id)->statusRaw, "connected");
    // The second batch of the app sees the first one's pounds, which outweigh its dollars.
    EXPECT_EQ(records().app(pounds.id)->currencyCode, "GBP");
}

TEST_F(EventPipelineTest, ConcurrentBatchesNeverInterleave) {
    const TrackedApp app = addApp();
    const Source first = addSource(app);
    const Source second = addSource(app);
    QList<SaleEventDraft> drafts;
    // Both calls get the same ids and keys, so whichever batch runs first takes all 200 and leaves
    // the other nothing.
    for (int i = 0; i < 200; ++i)
        drafts.append(withKey(draft(QStringLiteral("evt_%1").arg(i)), QStringLiteral("order-%1").arg(i)));
    // Both calls are made before either is waited for; waiting in between would run them one after
    // the other and prove nothing.
    auto one = pipeline->ingest(drafts, first.id, std::nullopt);
    auto other = pipeline->ingest(drafts, second.id, std::nullopt);
    const auto a = waitForTask(std::move(one));
    const auto b = waitForTask(std::move(other));
    EXPECT_EQ(a.size() + b.size(), 200);
    // The sum of 200 would also hold if the batches had shared the sales, say 120 and 80. One
    // empty result shows that the first finished before the second looked.
    EXPECT_TRUE(a.isEmpty() || b.isEmpty());
    EXPECT_EQ(records().sales(app.id).size(), 200u);
}

} // namespace
