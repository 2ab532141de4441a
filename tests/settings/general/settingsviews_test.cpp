/*
 * Uses the settings as a person would: opens them from the tray or the main window, clicks tabs,
 * switches and menus found by object name, and checks the items on screen against the stored
 * defaults and apps. The fixture installs a process-wide permission on a bus without a
 * notification server, so the denied state is the normal one here. Two hosts show the same tabs,
 * the settings window and the main window's Settings screen, each with its own stored tab. Much of
 * the screen changes through the event loop, so tests wait for items to appear before clicking
 * them, and save screenshots on the way.
 */
#include "shellfixture.h"

#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/desktopnotifications.h"
#include "platform/notificationpermission.h"
#include "support/currentlocale.h"
#include "support/englishlocale.h"
#include "support/fakeproviderapi.h"
#include "support/privatebus.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"
#include "support/testsigningkey.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Registered while globals are initialised, so it is set up before the first test runs. GoogleTest
// takes ownership and deletes it; the pointer merely gives the call a place at namespace scope.
const testing::Environment* const english = testing::AddGlobalTestEnvironment(new EnglishLocale);

TrackedApp app(const QString& name, const QString& color, qint64 sortIndex) {
    return TrackedApp{.id = QUuid::createUuid(),
                      .name = name,
                      .colorHex = color,
                      .platformRaw = "iOS",
                      .createdAt = QDateTime::currentDateTimeUtc(),
                      .sortIndex = sortIndex};
}

// Three apps, one named like markup, stored out of their order.
void storeThreeApps(StoreContext& context) {
    // The sort indexes go in as 1, 2, 0, so the rows must come out as "<b>x</b>", "Tide Tables",
    // "Quiet Hours…".
    context.write([&] {
        context.insert(app("Tide Tables", "#0A84FF", 1));
        context.insert(app("Quiet Hours with a rather long name", "#FF9F0A", 2));
        context.insert(app("<b>x</b>", "#30D158", 0));
    });
}

void saveSettingsScreenshot(QQuickWindow* window, const QString& name) {
    // Makes the subfolder the name below refers to; mkpath also succeeds when it is already there.
    QDir().mkpath(QDir(screenshotDir()).filePath("settings"));
    saveScreenshot(window, "settings/" + name);
}

// The one visible item of that name.
QQuickItem* item(QQuickWindow* window, const char* name) {
    // Hidden items don't count, so the same name may exist on a tab that isn't showing. With no
    // match the result is null, with several it is the first; the test is marked failed in both
    // cases but goes on.
    const QList<QQuickItem*> found = visibleNamed(window->contentItem(), QString::fromLatin1(name));
    EXPECT_EQ(found.size(), 1) << name;
    return found.value(0);
}

void click(QQuickWindow* window, QQuickItem* target) {
    // An ASSERT leaves just this function, so after a missing target the calling test still runs
    // on to its next check.
    ASSERT_TRUE(target);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(target));
}

// The switch of a settings toggle row.
QQuickItem* switchOf(QQuickItem* row) {
    // Passes a missing row on as null, which click() then reports.
    return row ? row->findChild<QQuickItem*>("switch") : nullptr;
}

QString text(QQuickItem* item) {
    // A missing item and an item without a text property both give an empty string.
    return item ? item->property("text").toString() : QString();
}

// The permission is shared by the whole process, as is the theme, so the fixture sets both before
// a test and puts them back after it.
class SettingsViewTest : public testing::Test {
protected:
    SettingsViewTest() {
        // The pointer leads to a member of this fixture. It is set once the members exist, and
        // before a test body can open a window that asks for it.
        NotificationPermission::setProcessInstance(&permission);
        Theme::instance()->setDark(false);
    }
    ~SettingsViewTest() override {
        // A destructor's body runs before the members go, so nothing can reach the permission
        // through the process instance once it is destroyed.
        NotificationPermission::setProcessInstance(nullptr);
        // A test may have failed or returned early while dark; the next one must not inherit that.
        Theme::instance()->setDark(false);
    }

    // From the tray menu, as a user opens it.
    QQuickWindow* openSettings() {
        // Goes by the action's label. If none matches, no window opens and the check below fails.
        for (QAction* action : f.shell->tray().contextMenu()->actions())
            if (action->text() == "Settings…")
                action->trigger();
        QQuickWindow* window = f.shell->settingsWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window;
    }

    void chooseTab(QQuickWindow* window, const char* name) {
        click(window, item(window, (std::string("tab-") + name).c_str()));
    }

    // No notification server on this bus: the desktop denies.
    PrivateBus bus;
    DesktopNotifications notifications{bus.connect("client")};
    NotificationPermission permission{notifications};
    // Last in the list, so the shell and its windows are destroyed before the notifications and
    // the bus.
    ShellFixture f;
};

TEST_F(SettingsViewTest, TheWindowOpensOnGeneralAndEachHostKeepsItsTab) {
    // A QPointer turns null when the window is deleted, which is how the test can tell closing
    // from mere hiding.
    QPointer<QQuickWindow> window = openSettings();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), "Settings");
    EXPECT_EQ(window->width(), 560);
    EXPECT_EQ(window->minimumSize(), QSize(520, 420));
    EXPECT_TRUE(item(window, "generalTab"));

    chooseTab(window, "notifications");
    // The key starts with the host's name: "settings." for this window and "main." for the main
    // one, so their tabs don't overwrite each other.
    EXPECT_EQ(f.defaults.string("settings.settingsTab"), "notifications");
    EXPECT_TRUE(item(window, "notificationsTab"));
    window->close();
    // The deletion comes through the event loop, after close() has returned. Opening again before
    // it is done could find the old window and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));

    // Built anew, on the tab it was left on; the main window's Settings screen keeps its own.
    window = openSettings();
    EXPECT_TRUE(item(window, "notificationsTab"));
    // Selected before the main window opens, so that it comes up on its Settings screen.
    f.model->selectSidebarItem(SidebarItem::settings);
    QQuickWindow* main = f.openMainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(item(main, "generalTab"));
    chooseTab(main, "data");
    EXPECT_EQ(f.defaults.string("main.settingsTab"), "data");
    // Changing the tab in the main window must leave the other host's choice alone.
    EXPECT_EQ(f.defaults.string("settings.settingsTab"), "notifications");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST_F(SettingsViewTest, EveryTabInBothHostsLightAndDark) {
    storeThreeApps(f.model->store().mainContext());
    QQuickWindow* settings = openSettings();
    f.model->selectSidebarItem(SidebarItem::settings);
    QQuickWindow* main = f.openMainWindow();
    ASSERT_TRUE(settings && main);
    // A build without an update feed has no Updates tab.
    const auto tabs = {"general", "notifications", "data", "diagnostics"};
    const auto hosts = {std::pair(settings, "window"), std::pair(main, "main")};
    // A first round lets the switches' knobs settle where their values put them.
    for (const char* tab : tabs)
        for (auto [window, host] : hosts)
            chooseTab(window, tab);
    // Two themes, four tabs and two hosts give sixteen images, named like "window-general-light"
    // or "main-data-dark". Both windows follow the one theme object.
    for (bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        for (const char* tab : tabs) {
            for (auto [window, host] : hosts) {
                // The spy is in place before the tab changes, and update() asks for a frame even
                // where the tab was already showing; the image is taken after a frame has been
                // drawn.
                QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
                chooseTab(window, tab);
                window->update();
                EXPECT_TRUE(drawn.wait(5000));
                saveSettingsScreenshot(window, QString("%1-%2-%3").arg(host, tab, dark ? "dark" : "light"));
            }
        }
    }
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST_F(SettingsViewTest, NotificationsTabAsAUserUsesIt) {
    storeThreeApps(f.model->store().mainContext());
    // Stored before the window is built, so the tab has to start with its sound row disabled.
    f.defaults.set("soundEnabled", false);
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    // Tall enough to bring the whole form into view: a click lands at a point in the window, so a
    // row scrolled out of sight couldn't be hit.
    window->resize(560, 1100);
    chooseTab(window, "notifications");

    // The desktop has no notification server: the warning comes first.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !visibleNamed(window->contentItem(), "permissionWarning").isEmpty(); }));
    QQuickItem* warning = item(window, "permissionWarning");
    // Compares scene positions, as the two items may have different parents. A smaller y is higher
    // up.
    EXPECT_LT(warning->mapToScene({0, 0}).y(), item(window, "alertStylePicker")->mapToScene({0, 0}).y());

    EXPECT_FALSE(item(window, "soundRow")->isEnabled()) << "sound off disables the whole row";
    click(window, switchOf(item(window, "soundEnabled")));
    EXPECT_EQ(f.defaults.boolean("soundEnabled"), true);
    EXPECT_TRUE(item(window, "soundRow")->isEnabled());

    // Quiet hours: hidden while off, 22:00 and 08:00 by default.
    EXPECT_TRUE(visibleNamed(window->contentItem(), "quietStart").isEmpty());
    click(window, switchOf(item(window, "quietEnabled")));
    QQuickItem* start = item(window, "quietStart");
    ASSERT_TRUE(start);
    // The default of 1320 minutes splits into 1320 / 60 = 22 and a remainder of 0, shown with two
    // digits.
    EXPECT_EQ(start->findChild<QObject*>("hour")->property("displayText"), "22");
    EXPECT_EQ(start->findChild<QObject*>("minute")->property("displayText"), "00");
    // Written straight to the defaults while the tab is open, so the fields must follow a change
    // they didn't make: 150 minutes read as 02 and 30.
    f.defaults.set("quietEndMinutes", qint64(150));
    EXPECT_EQ(item(window, "quietEnd")->findChild<QObject*>("hour")->property("displayText"), "02");
    EXPECT_EQ(item(window, "quietEnd")->findChild<QObject*>("minute")->property("displayText"), "30");

    // Pause for one hour through the menu, then resume.
    click(window, item(window, "pauseButton"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !visibleNamed(window->contentItem(), "pauseOneHour").isEmpty(); }));
    // The menu entry can be clicked only once the menu has opened, hence the wait before it.
    click(window, item(window, "pauseOneHour"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !visibleNamed(window->contentItem(), "resumeButton").isEmpty(); }));
    EXPECT_TRUE(item(window, "pauseRow")->property("label").toString().startsWith("Paused until "));
    saveSettingsScreenshot(window, "notifications-paused-warning");
    click(window, item(window, "resumeButton"));
    // The button to pause comes back in place of the one to resume, and the stored end of the
    // pause is gone.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !visibleNamed(window->contentItem(), "pauseButton").isEmpty(); }));
    EXPECT_FALSE(f.defaults.hasStoredValue("notificationsPausedUntil"));

    // App rows in their order; a click changes that app's column only.
    const QList<QQuickItem*> notify = visibleNamed(window->contentItem(), "notify");
    // One notify switch per app row, so three apps give three.
    ASSERT_EQ(notify.size(), 3);
    click(window, notify.at(0));
    // Read from the store after the click. The first app, with sort index 0, lost its
    // notifications but kept its sound, and the second app is as it was.
    const std::vector<TrackedApp> apps = f.model->store().mainContext().apps();
    EXPECT_EQ(apps.at(0).name, "<b>x</b>");
    EXPECT_FALSE(apps.at(0).notificationsEnabled);
    EXPECT_TRUE(apps.at(0).soundEnabled);
    EXPECT_TRUE(apps.at(1).notificationsEnabled);

    // A new app appears while the tab is open.
    f.model->store().mainContext().insert(app("Fourth", "#BF5AF2", 3));
    // The list grows from three to four on its own, without the tab being chosen again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleNamed(window->contentItem(), "notify").size() == 4; }));
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST_F(SettingsViewTest, NotificationsTabWithoutApps) {
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    chooseTab(window, "notifications");
    EXPECT_TRUE(item(window, "noApps"));
    EXPECT_TRUE(visibleNamed(window->contentItem(), "notify").isEmpty());
    saveSettingsScreenshot(window, "notifications-no-apps");

    // At the smallest size the tabs still fit and the form scrolls to its last section.
    window->resize(window->minimumSize());
    QQuickItem* bar = item(window, "settingsTabBar");
    // A resize takes effect through the event loop, so the new width has to arrive before
    // positions and sizes mean anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() == 520; }));
    EXPECT_LE(bar->width(), window->width());
    QQuickItem* noApps = item(window, "noApps");
    // The window is now 420 high, so a y above that puts the last section out of view and makes
    // the scrolling below a real test.
    EXPECT_GT(noApps->mapToScene({0, 0}).y(), window->height()) << "below the fold before scrolling";
    // Drag the form's scroll bar to its end.
    QQuickItem* scrollBar = nullptr;
    // The bar is looked for by its type. The height test leaves out flat horizontal bars and short
    // ones; if several pass, the last one found is used.
    for (QQuickItem* candidate : allItems(window->contentItem()))
        if (candidate->isVisible() && candidate->inherits("QQuickScrollBar") && candidate->height() > 100)
            scrollBar = candidate;
    ASSERT_TRUE(scrollBar);
    // Four pixels below the bar's top, where its handle sits while the form is scrolled to the
    // start.
    const QPoint top = scrollBar->mapToScene({scrollBar->width() / 2, 4}).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, top);
    QTest::mouseMove(window, top + QPoint(0, 200));
    // Ends 600 pixels below the start, beyond the window's lower edge, so the handle is pulled as
    // far as it goes, whatever its length.
    QTest::mouseMove(window, top + QPoint(0, 600));
    QTest::mouseRelease(window, Qt::LeftButton, {}, top + QPoint(0, 600));
    EXPECT_TRUE(QTest::qWaitFor([&] { return noApps->mapToScene({0, 0}).y() < window->height(); }));
    saveSettingsScreenshot(window, "notifications-smallest-scrolled");
}

TEST_F(SettingsViewTest, GeneralTabSwitchesPrivacyAndPicksACurrency) {
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    click(window, switchOf(item(window, "privacySwitch")));
    EXPECT_EQ(f.defaults.boolean("privacyMode"), true);

    QQuickItem* picker = item(window, "baseCurrencyPicker");
    // The choice is shown through displayText; the text() helper finds nothing on the picker.
    EXPECT_EQ(text(picker), QString());
    EXPECT_EQ(picker->property("displayText").toString().toStdString(), "USD · US Dollar");
    // Key presses go to the item with focus. One press of Down moves the choice a single row, from
    // USD to EUR, and stores it without opening the list.
    picker->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(f.defaults.string("baseCurrency"), "EUR");
    EXPECT_EQ(picker->property("displayText").toString().toStdString(), "EUR · Euro");
    saveSettingsScreenshot(window, "general-privacy-eur");
}

TEST_F(SettingsViewTest, TheWarningsLinkStartsTheDesktopsNotificationSettings) {
    // A GNOME desktop whose settings program notes how it was started.
    QTemporaryDir bin;
    const QString marker = bin.filePath("started");
    QFile program(bin.filePath("gnome-control-center"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The script writes its arguments to the marker file, so that file shows both that the program
    // was started and with what.
    program.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    // Flushes the script to disk before it can be started.
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    // The folder goes in front of the old PATH, so this program is found before an installed one
    // of the same name, while the shell's other commands stay reachable.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // Built while the changed variables are in force. They are put back right after, before the
    // window opens, so the permission must have taken what it needs in its constructor.
    NotificationPermission gnome(notifications);
    qputenv("PATH", path);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    // Takes the place of the fixture's permission, and has to do so before the tab that shows the
    // warning is built.
    NotificationPermission::setProcessInstance(&gnome);

    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    chooseTab(window, "notifications");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !visibleNamed(window->contentItem(), "openNotificationSettings").isEmpty(); }));
    QQuickItem* link = item(window, "openNotificationSettings");
    EXPECT_EQ(text(link), "Open Notification Settings…");
    saveSettingsScreenshot(window, "notifications-denied-gnome");
    click(window, link);
    // The program runs as a process of its own, so its file appears some time after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10'000));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // echo ends its line with a newline, and "notifications" is the single argument expected.
    EXPECT_EQ(started.readAll(), "notifications\n");
}

// Without an update feed there is no Updates tab, and a window left on it comes back on General.
TEST_F(SettingsViewTest, AnUnconfiguredBuildHasNoUpdatesTab) {
    // Stored before the window is opened, as the window picks its tab while it is being built.
    f.defaults.set("settings.settingsTab", QStringLiteral("updates"));
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    EXPECT_TRUE(visibleNamed(window->contentItem(), "tab-updates").isEmpty());
    EXPECT_TRUE(item(window, "generalTab"));
    // It isn't enough that the General page shows: its tab must be marked as the chosen one too.
    EXPECT_TRUE(item(window, "tab-general")->property("checked").toBool());
    for (QAction* action : f.shell->tray().contextMenu()->actions())
        EXPECT_NE(action->text(), "Check for Updates…");
    saveSettingsScreenshot(window, "window-no-updates");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(SettingsUpdates, TheLastTabChecksWhenUpdatingIsConfigured) {
    // Declared before the shell that fetches from it, so it is still there when the shell is torn
    // down.
    FakeProviderAPI feed;
    // A 503 makes the check fail in a known way, which gives the test a definite signal to wait
    // for.
    feed.respond("/feed.json", {.status = 503, .body = "busy"});
    ShellOptions options;
    // An address and a public key in Base64 are what this build needs for the Updates tab to
    // exist.
    options.updates = {feed.url("/feed.json").toString(), TestSigningKey().publicKey().toBase64()};
    // Off: the automatic loop would still wait when the test ends.
    options.storedAutomaticChecks = false;
    ShellFixture f(options);
    f.model->selectSidebarItem(SidebarItem::settings);
    f.defaults.set("main.settingsTab", QStringLiteral("updates"));
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    QQuickItem* section = item(window, "updatesSection");
    ASSERT_TRUE(section);
    EXPECT_TRUE(item(window, "tab-updates")->property("checked").toBool());
    // The switch shows the value stored through the options above.
    EXPECT_FALSE(switchOf(item(window, "automaticChecks"))->property("checked").toBool());
    // Set up before the click, so that even a quick failure is caught.
    QSignalSpy failed(f.updater.get(), &AppUpdater::checkFailed);
    click(window, item(window, "checkNow"));
    ASSERT_TRUE(failed.wait(5000));
    // A failed check is shown to the user as well, in the update window.
    EXPECT_TRUE(f.shell->updateWindow());
    saveSettingsScreenshot(window, "main-updates-configured");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

} // namespace
