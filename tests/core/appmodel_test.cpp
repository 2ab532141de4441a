/*
 * Drives an AppModel through its public calls and reads back its state, with signal spies to count
 * the notifications. Most tests use ModelFixture, which puts the settings and the store in a
 * temporary home. The test of a failing store builds the same parts by hand, because it has to
 * obstruct the data folder before the model is constructed.
 */
#include "core/appmodel.h"

#include "model/store.h"
#include "model/storecontext.h"
#include "platform/log.h"
#include "platform/userdefaults.h"

#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The order of the members matters: the settings file lies in the temporary home and the model
// uses the settings. They are built from top to bottom and destroyed in reverse, so the home
// outlives both.
struct ModelFixture {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("defaults.json")};
    AppModel model{defaults};
};

} // namespace

TEST(AppModel, StartsOnTheTreeWithNothingPending) {
    ModelFixture f;
    EXPECT_EQ(f.model.sidebarSelection(), SidebarItem::myTree);
    EXPECT_FALSE(f.model.sidebarAppID());
    EXPECT_FALSE(f.model.pendingAddApp());
    EXPECT_EQ(f.model.salesRevision(), 0);
    // The preference defaults are registered before anything reads them.
    EXPECT_EQ(f.defaults.string("menuBarMode"), "todayTotal");
}

TEST(AppModel, RevisionBumpsCoalesceWithinTheDelay) {
    ModelFixture f;
    QSignalSpy bumps(&f.model, &AppModel::salesRevisionChanged);
    f.model.scheduleRevisionBump();
    f.model.scheduleRevisionBump();
    f.model.scheduleRevisionBump();
    // wait() runs the event loop until the signal comes. Three requests made before then must add
    // 1 to the revision, not 3.
    ASSERT_TRUE(bumps.wait(2000));
    EXPECT_EQ(f.model.salesRevision(), 1);

    f.model.scheduleRevisionBump();
    ASSERT_TRUE(bumps.wait(2000));
    EXPECT_EQ(f.model.salesRevision(), 2);
    // A total of two signals also shows that none of the first three requests fired late.
    EXPECT_EQ(bumps.count(), 2);
}

TEST(AppModel, ChoosingAScreenClearsTheChosenAppButNotTheOtherWay) {
    ModelFixture f;
    const QUuid app = QUuid::createUuid();
    f.model.selectSidebarItem(SidebarItem::overview);
    f.model.setSidebarAppID(app);
    EXPECT_EQ(f.model.sidebarSelection(), SidebarItem::overview);
    EXPECT_EQ(f.model.sidebarAppID(), app);

    QSignalSpy appChanges(&f.model, &AppModel::sidebarAppIDChanged);
    f.model.setSidebarAppID(app);
    // Setting the app that is already chosen is no change and must stay silent.
    EXPECT_EQ(appChanges.count(), 0);

    f.model.selectSidebarItem(QStringLiteral("liveFeed"));
    EXPECT_EQ(f.model.sidebarSelection(), SidebarItem::liveFeed);
    EXPECT_FALSE(f.model.sidebarAppID());

    f.model.setSidebarAppID(app);
    // The capital L makes this text match no item. The selection then becomes empty instead of
    // keeping the old screen.
    f.model.selectSidebarItem(QStringLiteral("LiveFeed"));
    EXPECT_FALSE(f.model.sidebarSelection());
    EXPECT_EQ(f.model.sidebarAppID(), app); // no item leaves the app
}

TEST(AppModel, EveryShareRequestNotifies) {
    ModelFixture f;
    QSignalSpy changes(&f.model, &AppModel::shareRequestChanged);
    const ShareRequest request{.id = QUuid::createUuid(), .initial = ShareTemplate::recap};
    f.model.setShareRequest(request);
    // The same request, with the same id, must notify again, so the setter may not skip equal
    // values.
    f.model.setShareRequest(request);
    EXPECT_EQ(changes.count(), 2);
    f.model.clearShareRequest();
    EXPECT_FALSE(f.model.shareRequest());
}

TEST(AppModel, OpensTheMainWindowThroughTheWindowSystem) {
    ModelFixture f;
    QStringList calls;
    bool mainOpen = true;
    // The callback's result tells the model whether an open window was found. Both lambdas capture
    // by reference, so changing mainOpen below alters the answer without installing them again.
    f.model.setWindowSystem({.bringForward =
                                 [&](const QString& prefix) {
                                     calls << "forward " + prefix;
                                     return mainOpen;
                                 },
                             .activateApplication = [&] { calls << "activate"; }});

    f.model.openMainWindow(); // nothing installed to reopen with, and not needed
    EXPECT_EQ(calls, QStringList({"forward main"}));

    calls.clear();
    mainOpen = false;
    f.model.openMainWindow(); // closed, no action installed: only activates
    EXPECT_EQ(calls, QStringList({"forward main", "activate"}));

    calls.clear();
    f.model.setOpenMainWindowAction([&] { calls << "reopen"; });
    f.model.openMainWindow();
    // The window is reopened before the application is activated.
    EXPECT_EQ(calls, QStringList({"forward main", "reopen", "activate"}));
}

TEST(AppModel, AStoreThatCannotOpenRunsInMemoryAndSaysWhy) {
    // Installed before the model is built, so that the failure logged during construction can be
    // found in the recent entries.
    Log::install();
    TemporaryHome home;
    // A file where the data folder should be: the database file cannot be created.
    QFile blocker(QDir(home.dataPath()).filePath("pennyloft"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults defaults(QDir(home.configPath()).filePath("defaults.json"));

    AppModel model(defaults);
    ASSERT_TRUE(model.storeError());
    EXPECT_FALSE(model.storeError()->isEmpty());
    EXPECT_TRUE(model.store().isInMemory());
    const auto logged = Log::recentEntries();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const Log::Entry& entry) {
        return entry.category == u"app" && entry.message.startsWith("Persistent store failed:");
    }));

    TrackedApp app{
        .id = QUuid::createUuid(), .name = "Kept in memory", .createdAt = QDateTime::currentDateTimeUtc()};
    // The fallback store must be usable and not just present, so an insert has to be readable
    // again.
    model.store().mainContext().insert(app);
    EXPECT_EQ(model.store().mainContext().apps().size(), 1u);
}

TEST(AppModel, AWritableStoreOpensOnDiskWithoutError) {
    ModelFixture f;
    EXPECT_FALSE(f.model.storeError());
    EXPECT_FALSE(f.model.store().isInMemory());
    EXPECT_TRUE(QFile::exists(QDir(f.home.dataPath()).filePath("pennyloft/Kestrel.sqlite")));
}
