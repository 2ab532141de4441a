/*
 * Drives the application's windows, menus, shortcuts and tray as a user would and checks what they
 * show. Each test builds its own ShellFixture, which supplies the model, the shell and the
 * updater, so no selection or window carries over. Actions enter through key clicks, mouse clicks,
 * tray actions or direct calls on the model, and results are read back from the model and from QML
 * objects found by objectName. Some effects are expected as soon as the call returns and use plain
 * checks; those that need the event loop use QTRY_VERIFY, QTRY_COMPARE or a signal spy's wait.
 */
#include "shellfixture.h"

#include "app/appcommands.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "support/keyringcontrol.h"

#include <QAction>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The texts of a menu's items, with each item's shortcut after a tab.
QStringList menuItems(QQuickWindow* window, const char* menu) {
    QStringList texts;
    QObject* found = window->findChild<QObject*>(QString::fromLatin1(menu));
    // A fatal ASSERT can't be used in a function that returns a value, so a missing menu records a
    // failure here and the early return hands back an empty list instead of dereferencing null.
    EXPECT_TRUE(found) << menu;
    if (!found)
        return texts;
    for (int i = 0; i < found->property("count").toInt(); ++i) {
        // The item stays null if the call fails or the menu has nothing at this index; text and
        // shortcut then read as empty and the entry is skipped.
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(found, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        const QString text = item ? item->property("text").toString() : QString();
        const QString shortcut = item ? item->property("shortcut").toString() : QString();
        // Entries without a text are left out, so positions in the list can differ from menu
        // indexes. Visibility is not looked at: a hidden item that has a text is still listed.
        if (!text.isEmpty())
            texts << (shortcut.isEmpty() ? text : text + "\t" + shortcut);
    }
    return texts;
}

} // namespace

TEST(Shell, MenusHoldTheCommandsWithTheirShortcuts) {
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // The lists are compared whole, so an added, missing or reordered item fails as surely as a
    // wrong shortcut. "Add App…" with Ctrl+N becomes "Add App…\tCtrl+N".
    EXPECT_EQ(menuItems(window, "fileMenu"), QStringList({"Add App…\tCtrl+N", "Settings…\tCtrl+,",
                                                          "Close Window\tCtrl+W", "Quit Pennyloft\tCtrl+Q"}));
    EXPECT_EQ(menuItems(window, "viewMenu"),
              QStringList({"My Tree\tCtrl+1", "Overview\tCtrl+2", "Milestones\tCtrl+3", "Live Feed\tCtrl+4",
                           "Apps\tCtrl+5", "Settings\tCtrl+6"}));
}

TEST(Shell, CommandShortcutsWorkFromEveryWindow) {
    ShellFixture f;
    // QPointer turns null when its window is destroyed, which lets the test tell a closed window
    // from one that is still there without touching a dangling pointer.
    QPointer<QQuickWindow> main = f.openMainWindow();
    ASSERT_TRUE(main);
    // Ctrl+, opens Settings; from there Ctrl+3 shows Milestones in the main window.
    QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
    // Read straight after the key click with no waiting, so the command must create the Settings
    // window before the key event returns.
    QPointer<QQuickWindow> settings = f.shell->settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settings->requestActivate();
    // Activation is granted by the window system some time after the request, so the test waits
    // for it before typing; otherwise the key could arrive while the main window still has the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    saveScreenshot(settings, "settings-window");
    QTest::keyClick(settings, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::milestones);
    // Changing the selection is not enough: the command must also bring the main window forward,
    // since Settings was the active one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));

    // Ctrl+W closes the window that has the keyboard, and only that one.
    settings->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    // Waits for the window object to be destroyed, not just hidden, which takes a turn of the
    // event loop after the close.
    QTRY_VERIFY(settings.isNull());
    EXPECT_TRUE(main);

    // The About window names the version and the bundled licences.
    f.shell->openAboutWindow();
    QQuickWindow* about = f.shell->aboutWindow();
    ASSERT_TRUE(about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->findChild<QObject*>("aboutVersion")->property("text").toString(),
              "Version " + AppModel::appVersionString());
    saveScreenshot(about, "about-window");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(Shell, MainWindowOpensAtItsDefaultSizeOnTheTree) {
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), "main");
    EXPECT_EQ(window->title(), "My Tree");
    EXPECT_EQ(window->size(), QSize(1240, 860));
    EXPECT_EQ(window->minimumWidth(), 900);
    // Only a lower bound for the height, whereas the default size and the minimum width are fixed
    // exactly.
    EXPECT_GE(window->minimumHeight(), 600);
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::myTree);
    EXPECT_FALSE(window->findChild<QObject*>("storeErrorBanner")->property("visible").toBool());
    saveScreenshot(window, "main-window");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(Shell, AnUnopenableStoreShowsTheBannerOnEveryScreen) {
    ShellFixture f({.blockedDataFolder = true});
    // The error must be set before any window opens, and this fatal check guards the dereferences
    // of the optional below.
    ASSERT_TRUE(f.model->storeError());
    EXPECT_EQ(*f.model->storeError(), "The folder for the sales database could not be created.");
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    QObject* banner = window->findChild<QObject*>("storeErrorBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->property("visible").toBool());
    EXPECT_EQ(banner->property("text").toString(),
              "Data couldn't be loaded, running in memory: " + *f.model->storeError());
    EXPECT_EQ(banner->property("relayText").toString(),
              "New sales wait at the relay until Pennyloft starts with a working database.");
    saveScreenshot(window, "store-error-banner");
    // The banner pointer found earlier is used again after the switch, so the banner has to
    // outlive the change of screen rather than belong to one screen.
    f.model->selectSidebarItem(SidebarItem::settings);
    EXPECT_TRUE(banner->property("visible").toBool());
    saveScreenshot(window, "store-error-banner-settings");
}

// A keyring of its own, locked through the Secret Service: the sidebar's foot says so and offers to unlock;
// once unlocked the line goes.
TEST(Shell, ALockedKeyringShowsItsLineWithAnUnlockButton) {
    // Declared before the fixture and so destroyed after it: the bus is still there while the
    // model is torn down.
    PrivateKeyring keyring;
    if (!keyring.isRunning())
        GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
    KeyringControl control(keyring.bus());
    // Locked before the fixture is built, so the model meets a locked keyring from its start.
    ASSERT_TRUE(control.lock());
    ShellFixture f({.keyringBus = keyring.bus()});
    QSignalSpy lockedChanged(f.model.get(), &AppModel::keyringLockedChanged);
    QSignalSpy ratesChanged(f.model.get(), &AppModel::fxRatesChanged);
    // The state is tested before waiting because wait only counts signals that arrive during the
    // call; a change that came before the spy existed would otherwise end in a timeout.
    ASSERT_TRUE(f.model->keyringLocked() || lockedChanged.wait(5000));
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    auto* row = window->findChild<QQuickItem*>("keyringLockedRow");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isVisible());
    auto* button = window->findChild<QQuickItem*>("unlockKeyringButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("text").toString(), "Unlock");
    saveScreenshot(window, "sidebar-keyring-locked");

    // Unlock asks the keyring, which brings up its own prompter.
    QDBusServiceWatcher prompter(QStringLiteral("org.gnome.keyring.SystemPrompter"), keyring.bus(),
                                 QDBusServiceWatcher::WatchForRegistration);
    // The watcher and its spy are in place before the click, so a prompter that registers quickly
    // is not missed.
    QSignalSpy prompted(&prompter, &QDBusServiceWatcher::serviceRegistered);
    // mouseClick takes window coordinates, so the button's centre is mapped from its own to the
    // scene's. A button 80 wide and 32 high is hit at its local point (40, 16).
    QTest::mouseClick(window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_TRUE(prompted.wait(10'000));

    // The prompter's appearance was all the click had to prove; the unlocking itself goes through
    // the control, with no password typed into a dialog.
    ASSERT_TRUE(control.unlock());
    ASSERT_TRUE(!f.model->keyringLocked() || lockedChanged.wait(5000));
    EXPECT_FALSE(row->isVisible());
    // The core went live meanwhile; nothing of it is still under way when the fixture goes.
    QSignalSpy relayChanged(f.model.get(), &AppModel::relayStateChanged);
    // The relay can report other states on its way, so the loop looks at the state after each
    // signal. A wait that sees no signal for five seconds ends the test.
    while (f.model->relayState().state != RelayConnectionState::Case::connected)
        ASSERT_TRUE(relayChanged.wait(5000));
    // This spy has been recording since before the unlock, so rates that arrived during the
    // earlier waits count and only a missing signal is waited for.
    ASSERT_TRUE(!ratesChanged.isEmpty() || ratesChanged.wait(5000));
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(Shell, ControlDigitsSwitchScreensAndClearTheChosenApp) {
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    const SidebarItem expected[] = {SidebarItem::myTree,   SidebarItem::overview, SidebarItem::milestones,
                                    SidebarItem::liveFeed, SidebarItem::apps,     SidebarItem::settings};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        // A fresh app is chosen in every round, so the check below proves that this digit cleared
        // it and not an earlier one.
        f.model->setSidebarAppID(QUuid::createUuid());
        // The key codes of the digits are consecutive, so i = 3 gives Qt::Key_4, which must select
        // expected[3], the live feed.
        QTest::keyClick(window, static_cast<Qt::Key>(Qt::Key_1 + i), Qt::ControlModifier);
        EXPECT_EQ(f.model->sidebarSelection(), expected[i]);
        EXPECT_FALSE(f.model->sidebarAppID());
        EXPECT_EQ(window->title(), AppCommands::title(expected[i]));
        if (expected[i] == SidebarItem::liveFeed)
            saveScreenshot(window, "main-window-ctrl-4");
    }
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// A selection that names no screen, as an unknown stored name reads, shows the tree.
TEST(Shell, NoSelectionShowsMyTree) {
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // Leaves the starting screen first, so the tree seen at the end comes from the fallback and
    // not from the initial state.
    f.model->selectSidebarItem(SidebarItem::overview);
    QObject* screen = window->findChild<QObject*>(QStringLiteral("screen"));
    ASSERT_TRUE(screen);
    f.model->selectSidebarItem(QStringLiteral("later"));
    // The unknown name leaves the selection empty rather than turning it into myTree; falling back
    // to the tree is up to the window, as the source and title below show.
    EXPECT_FALSE(f.model->sidebarSelection());
    EXPECT_TRUE(screen->property("source").toUrl().toString().endsWith("screens/TreeScreen.qml"));
    EXPECT_EQ(window->title(), "My Tree");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// An app's screen is titled with the app's name, and follows a rename.
TEST(Shell, AnAppsScreenIsTitledWithItsName) {
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    TrackedApp app = f.addAppWithSales(1, 999);
    f.model->setSidebarAppID(app.id);
    QTRY_COMPARE(window->title(), QString("Orchard Notes"));
    // The new name contains markup to check that the title shows it literally, tags included.
    app.name = "<b>x</b>";
    StoreContext& context = f.model->store().mainContext();
    context.write([&] { context.update(app); });
    QTRY_COMPARE(window->title(), QString("<b>x</b>"));
    f.model->selectSidebarItem(SidebarItem::apps);
    QTRY_COMPARE(window->title(), QString("Apps"));
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// The Apps screen takes the request: it clears the flag and opens the wizard's sheet.
TEST(Shell, ControlNBringsTheAppsScreenWithTheAddAppSheet) {
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // Starts from another screen with an app chosen, so that both the switch to Apps and the
    // clearing of the app are visible changes.
    f.model->selectSidebarItem(SidebarItem::overview);
    f.model->setSidebarAppID(QUuid::createUuid());
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::apps);
    EXPECT_FALSE(f.model->sidebarAppID());
    QTRY_VERIFY(!window->findChildren<QObject*>(QStringLiteral("addAppSheet")).isEmpty());
    EXPECT_FALSE(f.model->pendingAddApp());
    QObject* sheet = window->findChildren<QObject*>(QStringLiteral("addAppSheet")).first();
    // The sheet can exist before it has finished opening, so the screenshot waits for this.
    QTRY_VERIFY(sheet->property("opened").toBool());
    saveScreenshot(window, "main-window-ctrl-n");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(Shell, AddAppWithTheWindowClosedReopensItOnApps) {
    ShellFixture f;
    QPointer<QQuickWindow> first = f.openMainWindow();
    ASSERT_TRUE(first);
    first->close();
    QTRY_VERIFY(first.isNull());

    // No window is left to send a key to, so the command is run directly on the fixture's model
    // and updater.
    AppCommands commands(*f.model, *f.updater);
    commands.addApp();
    ASSERT_TRUE(f.shell->mainWindow());
    EXPECT_TRUE(f.shell->mainWindow()->isVisible());
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::apps);
    // The request outlives the call to addApp and is cleared once the reopened window's Apps
    // screen has taken it, so this one is waited for while the window is expected at once.
    QTRY_VERIFY(!f.model->pendingAddApp());
    EXPECT_FALSE(f.shell->mainWindow()->findChildren<QObject*>(QStringLiteral("addAppSheet")).isEmpty());
}

TEST(Shell, TrayMenuReopensTheClosedWindowWithFreshContent) {
    ShellFixture f;
    QPointer<QQuickWindow> first = f.openMainWindow();
    ASSERT_TRUE(first);
    f.model->selectSidebarItem(SidebarItem::milestones);
    QSignalSpy bumps(f.model.get(), &AppModel::salesRevisionChanged);
    // Letting the first bump arrive here keeps it from being mistaken for the one expected after
    // reopening.
    ASSERT_TRUE(bumps.wait(2000)); // the first opening's root task
    first->close();
    QTRY_VERIFY(first.isNull());
    EXPECT_TRUE(f.shell->tray().contextMenu());

    f.shell->openAction().trigger();
    QQuickWindow* reopened = f.shell->mainWindow();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(reopened));
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::milestones); // the selection outlives the window
    EXPECT_TRUE(bumps.wait(2000));                                   // the root task ran again
    saveScreenshot(reopened, "main-window-reopened-from-tray");

    f.shell->openAction().trigger(); // an open window is brought forward, not doubled
    EXPECT_EQ(f.shell->mainWindow(), reopened);
}

TEST(Shell, TrayMenuHoldsTheWindowThePauseAndQuit) {
    ShellFixture f;
    QStringList items;
    // Hidden actions are left out and separators become a dash, so the list reads as the user sees
    // the menu, groups included.
    for (const QAction* action : f.shell->tray().contextMenu()->actions())
        if (action->isVisible())
            items << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(items, QStringList({"Open Pennyloft", "Settings…", "—", "Pause for 1 hour",
                                  "Pause until tomorrow", "—", "Quit Pennyloft"}));
    EXPECT_FALSE(f.shell->tray().toolTip().isEmpty()) << "the label's text";
}

TEST(Shell, UpdateCommandsAreHiddenWithoutAFeed) {
    ShellFixture f;
    EXPECT_FALSE(f.updater->isAvailable());
    QStringList trayItems;
    // Unlike the test above, hidden actions are collected too, so the update command must be
    // absent from the tray menu and not merely invisible.
    for (QAction* action : f.shell->tray().contextMenu()->actions())
        trayItems << action->text();
    EXPECT_FALSE(trayItems.contains("Check for Updates…"));
    // Guards the check before it, which an empty list would also pass.
    EXPECT_TRUE(trayItems.contains("Open Pennyloft"));

    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(menuItems(window, "helpMenu"), QStringList({"About Pennyloft"}));
}

TEST(Shell, TheSidebarFootShowsTheRelayAndWhatTheDesktopLacks) {
    ShellFixture f({.withoutSessionBus = true});
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    const QObject* relay = window->findChild<QObject*>("relayStateLabel");
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->property("text").toString(), "Relay: Idle");
    // Repeated lines are items of the column, not QObject children of the window.
    QStringList missing;
    // A std::function because the lambda has to call itself by name. It walks the visual tree
    // depth first, testing an item before its children.
    const std::function<void(const QQuickItem*)> collect = [&](const QQuickItem* item) {
        if (item->objectName() == "missingServiceLabel")
            missing << item->property("text").toString();
        for (const QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(window->contentItem());
    // Exact equality: a second missing-service line, or the same one twice, would fail.
    EXPECT_EQ(missing, QStringList({DesktopStatus::noNotificationsText}));
    saveScreenshot(window, "sidebar-missing-services");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}
