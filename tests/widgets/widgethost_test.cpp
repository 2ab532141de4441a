/*
 * These tests run a real WidgetHost inside the test process and drive it with mouse clicks,
 * snapshot files and bus messages, then check its windows, its stored list and its autostart
 * entry. The fixture gives each test its own temporary home and host, while one QML engine is
 * shared by the suite. A test usually prepares files, calls startHost, waits until a window holds
 * an answered timeline, acts, and reads the list back from disk. Files a start should find have to
 * be written before startHost, and the clock offset may change afterwards because the host asks
 * for the time through a callback.
 */
#include "widgets/widgethost.h"

#include "core/widgetfeed/sessionbuswidgetcenter.h"
#include "design/theme.h"
#include "design/typography.h"
#include "platform/log.h"
#include "platform/loginitem.h"
#include "qmlwarnings.h"
#include "shared/widget/widgetsnapshot.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"
#include "widgets/revenuewidget.h"
#include "widgets/widgetentry.h"
#include "widgets/widgetinstancefile.h"
#include "widgets/widgetwindow.h"
#include "widgetsnapshotfixture.h"
#include "x11windows.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString screenshotPath(const QString& name) {
    const QString dir = screenshotDir();
    return QDir(dir).filePath(name + QStringLiteral(".png"));
}

// Searches depth first through the visual children, so the first match in child order wins and the
// start item itself counts. The start item must not be null; a name that is not found gives
// nullptr, which click reports as a failure.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Sends the click to the middle of the item, converted to scene coordinates because the event goes
// to the window. A failed ASSERT leaves only this helper, so the calling test carries on and fails
// at its next check.
void click(QQuickWindow& window, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(item, nullptr);
    const QPoint center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&window, button, {}, center);
}

// Picks a menu entry the way a user does: a click on it.
void chooseFromMenu(const QString& text) {
    QMenu* menu = nullptr;
    // The lambda assigns and tests in one step: the pointer stays null, and the wait goes on,
    // until the active popup is a QMenu. The menu appears some time after the right click that
    // asked for it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* action : menu->actions()) {
        // The text has to match exactly, including the ellipsis character in "Choose app…". The
        // entry is clicked at its drawn position, so the menu must already be exposed and laid
        // out.
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    FAIL() << "no menu entry " << text.toStdString();
}

class WidgetHostTest : public testing::Test {
protected:
    // One engine for the whole suite, as the program has one for its whole run.
    static void SetUpTestSuite() {
        // Qt Quick reads this when it sets up its first scene graph, so it has to be set before
        // any window exists. The software renderer lets the tests draw without a graphics card.
        qputenv("QT_QUICK_BACKEND", "software");
        Typography::loadBundledFonts();
        engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // Runs after the last test's TearDown, when no host is using the engine any more.
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }

    // The theme is one object for the whole process, so each test sets it to light again and the
    // screenshots do not depend on which test ran before.
    WidgetHostTest() { Theme::instance()->setDark(false); }

    // Ends the host while the engine, the temporary home and the clock offset it was given still
    // exist.
    void TearDown() override { host.reset(); }

    // An empty list writes no file at all, so the host meets either a missing list or whatever the
    // test put there itself. If writing fails, the function returns before a host is made and
    // `host` stays null.
    void startHost(const QList<WidgetInstance>& stored = {}) {
        if (!stored.isEmpty()) {
            ASSERT_TRUE(WidgetInstanceFile::write(stored, WidgetInstanceFile::path()));
        }
        // The session bus is passed for both connections, which lets a test play the login manager
        // without touching the system bus. The clock callback reads clockAhead at each call, so a
        // later change to it moves the running host's time.
        host = std::make_unique<WidgetHost>(
            *engine, QStringLiteral("/usr/bin/pennyloft-widgets"), QDBusConnection::sessionBus(),
            QDBusConnection::sessionBus(),
            [this] { return QDateTime::currentDateTimeUtc().addSecs(clockAhead); });
        host->start();
    }

    // Every stored widget gets the position (100, 80), which the position and drag checks build
    // on. Without an app the widget shows all apps.
    static WidgetInstance stored(const QString& id, WidgetFamily family,
                                 std::optional<WidgetAppEntity> app = std::nullopt) {
        return {.id = id,
                .kind = RevenueWidget::kind,
                .family = family,
                .configuration = {app},
                .position = {100, 80}};
    }

    // The window's entry once it holds a timeline answer that passes `accepted`.
    static bool waitForEntry(WidgetWindow& window, const std::function<bool(const RevenueEntry&)>& accepted) {
        return QTest::qWaitFor(
            [&] {
                // A window can hold an entry before its timeline has answered; a valid reload date
                // marks the answer. The order matters too, as `accepted` may only look at an entry
                // that exists.
                return window.entry() && window.reloadAfter().isValid() && accepted(window.entry()->entry());
            },
            10000);
    }

    // A missing or unreadable file also comes back as an empty list. Where the difference matters,
    // a test checks separately that the file exists.
    static QList<WidgetInstance> storedNow() {
        return WidgetInstanceFile::read(WidgetInstanceFile::path()).value_or(QList<WidgetInstance>());
    }

    static QString autostartPath() { return LoginItem::entryPath(WidgetHost::autostartEntryName); }

    static inline QQmlEngine* engine = nullptr;
    // Declared before the host, so that it is also destroyed after it.
    TemporaryHome home;
    // Seconds added to the real time that the host sees.
    qint64 clockAhead = 0;
    std::unique_ptr<WidgetHost> host;
};

} // namespace

TEST_F(WidgetHostTest, AStartWithoutWidgetsOpensTheGalleryAndAClickAddsOne) {
    QmlWarnings warnings;
    // The snapshot is on disk before the start, so the gallery's previews and the first widget
    // have figures to show.
    WidgetSnapshot::write(twoAppSnapshot(), WidgetSnapshot::fileURL());
    startHost();
    ASSERT_NE(host->gallery(), nullptr);
    QQuickView& gallery = *host->gallery();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
    EXPECT_EQ(gallery.title(), QStringLiteral("Revenue"));
    // The window can be exposed before its content is complete; finding the large preview shows
    // that the items are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(gallery.rootObject(), "preview-large") != nullptr; }));
    QSignalSpy swapped(&gallery, &QQuickWindow::frameSwapped);
    // The result is left unchecked on purpose of the picture alone: if no further frame comes
    // within two seconds, the one already drawn is saved.
    swapped.wait(2000);
    EXPECT_TRUE(gallery.grabWindow().save(screenshotPath("widgets-gallery")));
    // Opening the gallery alone must neither create a widget nor register the program for login.
    // Both happen with the click below.
    EXPECT_TRUE(host->windows().isEmpty());
    EXPECT_FALSE(QFile::exists(autostartPath()));

    click(gallery, findItem(gallery.rootObject(), "preview-medium"));
    ASSERT_EQ(host->windows().size(), 1);
    WidgetWindow& window = *host->windows().first();
    EXPECT_EQ(window.size(), QSize(364, 170));
    // Just added: the file's figures at once, then its timeline.
    ASSERT_TRUE(waitForEntry(window, [](const RevenueEntry& e) { return e.model.todayMinor == 4200; }));
    // The gallery is hidden after a choice, and the host still hands out a pointer to it.
    EXPECT_FALSE(host->gallery()->isVisible());

    const QList<WidgetInstance> saved = storedNow();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].family, WidgetFamily::medium);
    EXPECT_EQ(saved[0].kind, QStringLiteral("KestrelRevenue"));
    EXPECT_FALSE(saved[0].configuration.app);
    // All permission bits for group and others. Masking with them must leave nothing: owner read
    // and write passes, while a file readable by everyone would leave ReadGroup and ReadOther. The
    // folder is held to the same rule.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(WidgetInstanceFile::path()) & others, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(QFileInfo(WidgetInstanceFile::path()).absolutePath()) & others,
              QFileDevice::Permissions());
    EXPECT_TRUE(QFile::exists(autostartPath()));
    // The host writes nothing but its own list and entry.
    EXPECT_EQ(QDir(home.dataPath() + "/pennyloft").entryList(QDir::Files),
              QStringList{"widget-snapshot.json"});
    EXPECT_TRUE(warnings.all().isEmpty()) << warnings.text();
}

namespace {

// A message handler is a plain function pointer and cannot capture, so the collected messages live
// outside the fixture. The test clears them before use.
QStringList logged;

// Keeps only the "widgets" category, so messages from Qt or other parts do not disturb the count
// of one that the test expects.
void recordLogged(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (qstrcmp(context.category, "widgets") == 0)
        logged.append(message);
}

} // namespace

TEST_F(WidgetHostTest, AnUnreadableListIsKeptAsideAndTheWidgetsStillStartAtLogin) {
    // The text breaks off inside a string value, so it cannot be parsed as JSON.
    const QByteArray damaged = R"({"widgets": [{"id": "w1", "kind": "KestrelRev)";
    const QString path = WidgetInstanceFile::path();
    // The temporary home may not have the folder yet, and opening the file for writing would not
    // create it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    // Registered before the start, so the check further down shows that an unreadable list, unlike
    // an empty one, does not cost the user the autostart entry.
    LoginItem(QStringLiteral("/usr/bin/pennyloft-widgets"), WidgetHost::autostartEntryName).registerItem();

    logged.clear();
    // The recorder is in place only during the start and is taken out before the first assertion,
    // because a failing ASSERT would leave the test with it still installed.
    const QtMessageHandler previous = Log::exchangeForwarder(recordLogged);
    startHost();
    Log::exchangeForwarder(previous);

    EXPECT_TRUE(host->windows().isEmpty());
    ASSERT_NE(host->gallery(), nullptr);
    EXPECT_TRUE(host->gallery()->isVisible());
    EXPECT_TRUE(QFile::exists(autostartPath()));
    // The damaged file has moved: nothing is left at the old path, and the same bytes are found
    // under the name with ".unreadable" added.
    EXPECT_FALSE(QFile::exists(path));
    QFile aside(path + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("The widget list could not be read; it was kept as"))
        << logged[0].toStdString();

    // The next widget begins a new list beside the kept one.
    host->addWidget(WidgetFamily::small);
    ASSERT_EQ(storedNow().size(), 1);
    EXPECT_EQ(storedNow()[0].family, WidgetFamily::small);
    // The first readAll left the position at the end of the file, so without going back the second
    // one would return nothing.
    aside.seek(0);
    EXPECT_EQ(aside.readAll(), damaged);
    EXPECT_TRUE(QFile::exists(autostartPath()));
}

TEST_F(WidgetHostTest, WindowsSitOnTheDesktopOutOfTheTaskbarAndTakeNoFocus) {
    startHost({stored("w1", WidgetFamily::small), stored("w2", WidgetFamily::large)});
    ASSERT_EQ(host->windows().size(), 2);
    X11Windows x11;
    ASSERT_TRUE(x11.connected());
    for (WidgetWindow* window : host->windows()) {
        // The window properties are read from the X server only after the window is exposed, when
        // they have been set.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QStringList states = x11.states(std::uint32_t(window->winId()));
        for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                  "_NET_WM_STATE_STICKY", "_NET_WM_STATE_BELOW"})
            EXPECT_TRUE(states.contains(QString::fromLatin1(state)))
                << state << " in " << states.join(' ').toStdString();
        // In the window manager hints this desktop number stands for all desktops, which fits the
        // sticky state checked above.
        EXPECT_EQ(x11.desktop(std::uint32_t(window->winId())), 0xFFFFFFFFu);
        EXPECT_FALSE(x11.acceptsFocus(std::uint32_t(window->winId())));
        EXPECT_EQ(window->position(), QPoint(100, 80));
    }
    EXPECT_EQ(host->windows()[0]->size(), QSize(170, 170));
    EXPECT_EQ(host->windows()[1]->size(), QSize(364, 382));
    // Without a compositor the corners would show black: the window is cut to its rounded shape instead.
    const WidgetWindow& large = *host->windows()[1];
    if (WidgetWindow::compositorRunning()) {
        EXPECT_TRUE(large.mask().isEmpty());
        EXPECT_EQ(large.color(), QColor(Qt::transparent));
    } else {
        // The window is 364 by 382. (1, 1) lies in the rounded corner and must be cut away, (182,
        // 191) is the middle, and (360, 191) is close to the right edge at half height, which
        // shows that the sides are kept and only the corners go.
        EXPECT_FALSE(large.mask().contains(QPoint(1, 1)));
        EXPECT_TRUE(large.mask().contains(QPoint(182, 191)));
        EXPECT_TRUE(large.mask().contains(QPoint(360, 191)));
    }
}

TEST_F(WidgetHostTest, ASnapshotWrittenLaterUpdatesTheWidgetAlsoWhenItsFolderAppearsOnlyThen) {
    // Confirms the starting point: there is not even a folder to watch when the host starts.
    ASSERT_FALSE(QFileInfo::exists(home.dataPath() + "/pennyloft"));
    startHost({stored("w1", WidgetFamily::medium)});
    WidgetWindow& window = *host->windows().first();
    // The distant past as generation date marks an entry made without a snapshot. Waiting for it
    // makes sure the first timeline was answered before the file appears.
    ASSERT_TRUE(waitForEntry(
        window, [](const RevenueEntry& e) { return e.model.generatedAt == WidgetSnapshot::distantPast(); }));

    WidgetSnapshot::write(twoAppSnapshot(), WidgetSnapshot::fileURL());
    ASSERT_TRUE(waitForEntry(window, [](const RevenueEntry& e) { return e.model.todayMinor == 4200; }));

    // A second write checks that the host goes on noticing changes after the first one. The total
    // moves from 4200 to 9900, so an entry left over from before cannot pass.
    WidgetSnapshot next = twoAppSnapshot();
    next.todayTotalMinor = 9900;
    WidgetSnapshot::write(next, WidgetSnapshot::fileURL());
    ASSERT_TRUE(waitForEntry(window, [](const RevenueEntry& e) { return e.model.todayMinor == 9900; }));
}

TEST_F(WidgetHostTest, TheApplicationsAnnouncementAndAWakePastTheReloadDateBothReload) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus; scripts/test provides one";
    WidgetSnapshot::write(twoAppSnapshot(), WidgetSnapshot::fileURL());
    startHost({stored("w1", WidgetFamily::small)});
    WidgetWindow& window = *host->windows().first();
    ASSERT_TRUE(waitForEntry(window, [](const RevenueEntry& e) { return e.model.todayMinor == 4200; }));

    // The spy starts after the first answer has arrived, and the snapshot is not written again, so
    // the next entry comes from the announcement and not from a file change.
    QSignalSpy shown(&window, &WidgetWindow::entryShown);
    SessionBusWidgetCenter().reloadAllTimelines();
    ASSERT_TRUE(shown.wait(5000));

    // Only the login manager's own signal counts, so this connection takes its name.
    QDBusConnection login =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login1"));
    ASSERT_TRUE(login.registerService(SleepWatcher::loginService));
    // One hour is more than the half hour after which the timeline wants to reload. The offset is
    // set before the signal goes out, since the host compares the time when it hears of the wake.
    clockAhead = 3600; // the machine slept past the half hour
    shown.clear();
    QDBusMessage wake = QDBusMessage::createSignal(SleepWatcher::loginPath, SleepWatcher::loginInterface,
                                                   QStringLiteral("PrepareForSleep"));
    // PrepareForSleep carries true before the machine sleeps and false once it is awake again.
    wake << false;
    login.send(wake);
    EXPECT_TRUE(shown.wait(5000));
    login.unregisterService(SleepWatcher::loginService);
    QDBusConnection::disconnectFromBus(QStringLiteral("login1"));
}

TEST_F(WidgetHostTest, ChoosingAnAppIsSavedAndAStoredChoiceIsNeverChangedUnasked) {
    QmlWarnings warnings;
    WidgetSnapshot::write(twoAppSnapshot(), WidgetSnapshot::fileURL());
    startHost({stored("w1", WidgetFamily::medium)});
    WidgetWindow& window = *host->windows().first();
    ASSERT_TRUE(waitForEntry(window, [](const RevenueEntry& e) { return e.model.todayMinor == 4200; }));

    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(40, 40));
    chooseFromMenu(QStringLiteral("Choose app…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->chooser() && host->chooser()->isExposed(); }));
    QQuickView& chooser = *host->chooser();
    EXPECT_EQ(chooser.title(), QStringLiteral("Choose app"));
    QQuickItem* choice = findItem(chooser.rootObject(), "appChoice");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->property("count").toInt(), 3); // all apps, then the file's order
    EXPECT_EQ(choice->property("currentText").toString(), QStringLiteral("All apps"));
    QSignalSpy swapped(&chooser, &QQuickWindow::frameSwapped);
    swapped.wait(2000);
    EXPECT_TRUE(chooser.grabWindow().save(screenshotPath("widgets-chooser")));

    // Index 0 is all apps, 1 is Alpha and 2 is Beta. Setting the index only selects; the click on
    // "done" applies and saves it.
    choice->setProperty("currentIndex", 2);
    click(chooser, findItem(chooser.rootObject(), "done"));
    ASSERT_TRUE(
        waitForEntry(window, [](const RevenueEntry& e) { return e.model.title == QStringLiteral("Beta"); }));
    ASSERT_EQ(storedNow().size(), 1);
    EXPECT_EQ(storedNow()[0].configuration.app, (WidgetAppEntity{.id = "b", .name = "Beta"}));

    // The app leaves the file: the widget shows all apps, and the choice stays as it was.
    WidgetSnapshot without = twoAppSnapshot();
    // Beta is the second and last app of the fixture, so this takes away exactly the app that was
    // chosen.
    without.apps.removeLast();
    WidgetSnapshot::write(without, WidgetSnapshot::fileURL());
    ASSERT_TRUE(waitForEntry(
        window, [](const RevenueEntry& e) { return e.model.title == QStringLiteral("All apps"); }));
    host->chooseApp("w1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->chooser() && host->chooser()->isExposed(); }));
    QQuickItem* again = findItem(host->chooser()->rootObject(), "appChoice");
    // Beta is no longer in the file, yet the chooser still shows the stored choice rather than
    // falling back to all apps. Cancelling then has to leave the saved value alone.
    EXPECT_EQ(again->property("currentText").toString(), QStringLiteral("Beta"));
    click(*host->chooser(), findItem(host->chooser()->rootObject(), "cancel"));
    EXPECT_FALSE(host->chooser()->isVisible());
    EXPECT_EQ(storedNow()[0].configuration.app, (WidgetAppEntity{.id = "b", .name = "Beta"}));
    EXPECT_TRUE(warnings.all().isEmpty()) << warnings.text();
}

TEST_F(WidgetHostTest, TheMenuResizesADragMovesAndRemovingTheLastRemovesTheAutostartEntry) {
    startHost({stored("w1", WidgetFamily::small)});
    WidgetWindow& window = *host->windows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QFile::exists(autostartPath()));

    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(40, 40));
    chooseFromMenu(QStringLiteral("Large"));
    // Choosing the size resizes the window and saves the list within the click itself, so neither
    // check needs to wait.
    EXPECT_EQ(window.size(), QSize(364, 382));
    EXPECT_EQ(storedNow()[0].family, WidgetFamily::large);

    // The pointer moves from (20, 20) to (60, 50), that is 40 right and 30 down. Added to the
    // stored position (100, 80) this gives the expected (140, 110).
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&window, QPoint(60, 50));
    // The window followed the pointer, which is over the same spot of it again.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(20, 20));
    // The new position may reach the file a little after the release, so the list is read again
    // until it matches.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedNow()[0].position == QPoint(140, 110); }))
        << storedNow()[0].position.x() << "," << storedNow()[0].position.y();

    // Connected before the removal, because the signal is emitted while the menu entry is being
    // handled.
    QSignalSpy nothingLeft(host.get(), &WidgetHost::nothingLeft);
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(40, 40));
    chooseFromMenu(QStringLiteral("Remove Widget"));
    EXPECT_TRUE(host->windows().isEmpty());
    EXPECT_EQ(nothingLeft.size(), 1);
    EXPECT_TRUE(storedNow().isEmpty());
    // The list file remains, holding an empty list. Only the autostart entry is deleted, as there
    // is nothing left to show at login.
    EXPECT_TRUE(QFile::exists(WidgetInstanceFile::path()));
    EXPECT_FALSE(QFile::exists(autostartPath()));
}
