// Screens edit records they read a while ago; the pipeline stores sales meanwhile on its own thread and
// connection. Each edit changes only its caller's fields, so what the pipeline stored in between stays.
#include "model/sourcestatus.h"
#include "providers/sourcekeyaudit.h"

#include "core/pipelinefixture.h"

#include <functional>
#include <thread>

namespace {

using ConcurrentEdits = PipelineFixture;

// Runs one table over many kinds of edit. In each round a new app and source are read, one sale is
// ingested, and only then the edit runs. Writing back the whole record as it was read would lose
// what the ingest stored, so the checks look at the edited fields and at the ingest's own.
TEST_F(ConcurrentEdits, APipelineWriteBetweenReadAndWriteSurvivesEachEdit) {
    // Nine bytes: 0x89 and the eight characters after it. The first is not ASCII, so an icon
    // treated as text on its way through the store would not come back equal.
    const QByteArray icon("\x89PNG icon", 9);
    struct Case {
        const char* name;
        // Gets ids, not records, so an edit works on what editApp or editSource hands to its
        // callback.
        std::function<void(StoreContext&, const QUuid& appID, const QUuid& sourceID)> edit;
        std::function<void(const TrackedApp&, const Source&)> check;
        // True for the edit that changes the status itself, after which "connected" can no longer
        // be expected.
        bool setsStatus = false;
    };
    const Case cases[] = {
        {"the wizard's colour",
         [](StoreContext& c, const QUuid& appID, const QUuid&) {
             c.editApp(appID, [](TrackedApp& app) { app.colorHex = QStringLiteral("#FF9500"); });
         },
         [](const TrackedApp& app, const Source&) { EXPECT_EQ(app.colorHex, "#FF9500"); }},
        {"the wizard's name and icon",
         [&](StoreContext& c, const QUuid& appID, const QUuid&) {
             c.editApp(appID, [&](TrackedApp& app) {
                 app.name = QStringLiteral("Tally");
                 app.iconData = icon;
             });
         },
         [&](const TrackedApp& app, const Source&) {
             EXPECT_EQ(app.name, "Tally");
             EXPECT_EQ(app.iconData, icon);
         }},
        {"the header's platform",
         [](StoreContext& c, const QUuid& appID, const QUuid&) {
             c.editApp(appID, [](TrackedApp& app) { app.platformRaw = QStringLiteral("macOS"); });
         },
         [](const TrackedApp& app, const Source&) { EXPECT_EQ(app.platformRaw, "macOS"); }},
        {"a Settings alert switch",
         [](StoreContext& c, const QUuid& appID, const QUuid&) {
             c.editApp(appID, [](TrackedApp& app) { app.notificationsEnabled = false; });
         },
         [](const TrackedApp& app, const Source&) { EXPECT_FALSE(app.notificationsEnabled); }},
        {"reordering the apps",
         [](StoreContext& c, const QUuid& appID, const QUuid&) {
             c.editApp(appID, [](TrackedApp& app) { app.sortIndex = 7; });
         },
         [](const TrackedApp& app, const Source&) { EXPECT_EQ(app.sortIndex, 7); }},
        {"the wizard's save of mode, key check and extras",
         [](StoreContext& c, const QUuid&, const QUuid& sourceID) {
             c.editSource(sourceID, [](Source& source) {
                 source.modeRaw = QStringLiteral("webhookAndAPI");
                 setKeyAudit(source, KeyAudit::restrictedUnverified());
                 source.setExtras({{QStringLiteral("account"), QStringLiteral("acct_1")}});
             });
         },
         [](const TrackedApp&, const Source& source) {
             EXPECT_EQ(source.modeRaw, "webhookAndAPI");
             EXPECT_EQ(keyAudit(source), KeyAudit::restrictedUnverified());
             EXPECT_EQ(source.extras().at(QStringLiteral("account")), "acct_1");
         }},
        {"the wizard's relay endpoint",
         [](StoreContext& c, const QUuid&, const QUuid& sourceID) {
             c.editSource(sourceID, [](Source& source) { source.relayEndpointID = QStringLiteral("ep_1"); });
         },
         [](const TrackedApp&, const Source& source) { EXPECT_EQ(source.relayEndpointID, "ep_1"); }},
        {"forwarding addresses",
         [](StoreContext& c, const QUuid&, const QUuid& sourceID) {
             c.editSource(sourceID, [](Source& source) {
                 source.forwardURL = QStringLiteral("https://example.com/n");
             });
         },
         [](const TrackedApp&, const Source& source) {
             EXPECT_EQ(source.forwardURL, "https://example.com/n");
         }},
        {"the poll cursor",
         [](StoreContext& c, const QUuid&, const QUuid& sourceID) {
             c.editSource(sourceID, [](Source& source) { source.pollCursor = QStringLiteral("cursor_1"); });
         },
         [](const TrackedApp&, const Source& source) { EXPECT_EQ(source.pollCursor, "cursor_1"); }},
        {"a rejected delivery's error",
         [](StoreContext& c, const QUuid&, const QUuid& sourceID) {
             c.editSource(sourceID, [](Source& source) {
                 // Replaces the status that the other cases expect to stay "connected";
                 // lastEventAt must still be that of the sale.
                 source.setStatus(SourceStatus::error(QStringLiteral("Bad")));
             });
         },
         [](const TrackedApp&, const Source& source) {
             EXPECT_EQ(source.status(), SourceStatus::error("Bad"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New records for each case, so a field changed by one edit cannot satisfy the check of
        // another.
        const TrackedApp app = addApp();
        const Source source = addSource(app, true);
        // The screen has read both; a sale comes in before it writes.
        const TrackedApp seenApp = *records().app(app.id);
        const Source seenSource = *records().source(source.id);
        // Moves time on from when the source was added, so lastEventAt shows whether the sale's
        // write survived. The clock then stands still for the rest of the round, which makes the
        // comparison with clock.now() below exact.
        clock.advance(120);
        // The case name keeps the event ids apart, and a size of 1 confirms that the sale was
        // taken in before the edit runs.
        ASSERT_EQ(ingest({draft(QStringLiteral("evt_") + c.name)}, source.id).size(), 1);

        c.edit(records(), seenApp.id, seenSource.id);

        const std::optional<TrackedApp> storedApp = records().app(app.id);
        const std::optional<Source> storedSource = records().source(source.id);
        ASSERT_TRUE(storedApp && storedSource);
        EXPECT_EQ(storedSource->lastEventAt, clock.now());
        if (!c.setsStatus)
            EXPECT_EQ(storedSource->statusRaw, "connected");
        // No edit in the table sets the currency, so another value here would mean that an edit
        // wrote more than its own fields.
        EXPECT_EQ(storedApp->currencyCode, "USD");
        c.check(*storedApp, *storedSource);
    }
}

// The goal editor's save and the core recording a reached period, each on its own connection.
TEST_F(ConcurrentEdits, AGoalKeepsTheReachedPeriodTheCoreRecordedWhileTheEditorWasOpen) {
    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.periodRaw = QStringLiteral("monthly");
    goal.targetMinor = 100'000;
    goal.currency = QStringLiteral("EUR");
    goal.createdAt = noon;
    goal.celebrate = true;
    records().insert(goal);
    // The editor's view, read before the core adds its period. Only its id is used for the save.
    const RevenueGoal seen = *records().goal(goal.id);

    std::thread core([&] {
        // Opened inside the thread, so this write goes through a different context from the one
        // the editor uses.
        const std::unique_ptr<StoreContext> own = store->openContext();
        own->editGoal(goal.id,
                      [](RevenueGoal& stored) { stored.reachedKeys.append(QStringLiteral("2026-03")); });
    });
    // Joining here fixes the order: the core's write is complete before the editor saves, so the
    // outcome does not depend on timing.
    core.join();
    // Changes the target alone. The goal was read before "2026-03" was added, so writing back its
    // list of reached keys would erase that period.
    records().editGoal(seen.id, [](RevenueGoal& stored) { stored.targetMinor = 250'000; });

    const std::optional<RevenueGoal> stored = records().goal(goal.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->targetMinor, 250'000);
    EXPECT_EQ(stored->reachedKeys, QStringList{"2026-03"});
    // An unknown id gives false and the callback is not run; FAIL inside it would report a call.
    EXPECT_FALSE(records().editGoal(QUuid::createUuid(), [](RevenueGoal&) { FAIL() << "no such goal"; }));
}

} // namespace
