/*
 * Tests where the tray panel opens and what it shows once open. Placement is a pure function and
 * checked by a table; the rest opens the real QML panel through a TrayItem, finds its items by
 * object name and clicks them. Sales, preferences and the panel reach each other through the event
 * loop, so a test has to settle between an action and a look at the result. Screenshots are saved
 * for people to look at and not compared, and a QML warning during a test makes it fail.
 */
#include "tray/traypanel.h"

#include "design/motion.h"
#include "design/theme.h"
#include "platform/userdefaults.h"
#include "support/qmlwarnings.h"
#include "support/screenshotdir.h"
#include "tray/menubarcontentmodel.h"
#include "tray/trayitem.h"
#include "tray/traypanelplacement.h"
#include "trayfixture.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Links the static QML modules into this program, so that the engine can resolve the panel's
// imports.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TrayPlugin)

using namespace std::chrono_literals;

TEST(TrayPanelPlacement, BesideTheIconOrThePointerAndInsideTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(360, 500);
    struct Case {
        const char* name;
        QRect icon;
        QPoint pointer;
        QPoint expected;
    };
    // The panel is centred on the icon: 1000 + 12 - 180 gives x 832. It opens 4 px below the icon,
    // at 24 + 4, or as far above it, at 1056 - 500 - 4 = 552. A pointer at 1000, 10 gives 820, 15.
    // At the right edge x stops at 1920 - 360 - 8 = 1552.
    const Case cases[] = {
        {"an icon in a top tray opens below it", QRect(1000, 0, 24, 24), QPoint(5, 5), QPoint(832, 28)},
        {"without a geometry, by the pointer", QRect(), QPoint(1000, 10), QPoint(820, 15)},
        {"a bottom tray opens above", QRect(1000, 1056, 24, 24), QPoint(), QPoint(832, 552)},
        {"a pointer in the bottom half", QRect(), QPoint(1000, 1075), QPoint(820, 571)},
        {"kept 8 px from the right edge", QRect(1896, 0, 24, 24), QPoint(), QPoint(1552, 28)},
        {"kept 8 px from the left edge", QRect(), QPoint(3, 3), QPoint(8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trayPanelPlacement(c.icon, c.pointer, screen, panel), c.expected);
    }
    // The second screen starts at x 1920, and 2500 - 180 = 2320 lies inside it, so the result is
    // in desktop coordinates and not relative to the screen.
    EXPECT_EQ(trayPanelPlacement(QRect(), QPoint(2500, 10), QRect(1920, 0, 1280, 1024), panel),
              QPoint(2320, 15))
        << "a second screen's own coordinates";
}

namespace {

// The item itself, then all below it, depth first. It walks the visual children, which include
// items a QObject search could miss because another object owns them.
QList<QQuickItem*> itemsOf(QQuickItem* item) {
    QList<QQuickItem*> items{item};
    for (QQuickItem* child : item->childItems())
        items += itemsOf(child);
    return items;
}

// Opens the panel of a fresh TrayItem for each test and gives the means to find, click and
// photograph what it shows.
class TrayPanelView : public testing::Test {
protected:
    // One collector serves the suite; it is emptied before each test, so a warning counts only
    // against the test that caused it.
    static void SetUpTestSuite() { warnings = std::make_unique<QmlWarnings>(); }
    static void TearDownTestSuite() { warnings.reset(); }

    void SetUp() override {
        warnings->clear();
        Motion::setReduced(false);
        // Theme and Motion are shared by the process, so they are set before each test and put
        // back after it.
        Theme::instance()->setDark(false);
        fixture = std::make_unique<TrayFixture>();
        for (const char* key : {"menuBarMode", "privacyMode", "notificationsPausedUntil"})
            fixture->defaults.remove(key);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Watched before the panel is opened, so that warnings from loading its QML are caught
        // too.
        warnings->watch(engine);
        item = std::make_unique<TrayItem>(tray, engine, *fixture->model);
        fixture->model->setOpenMainWindowAction([this] { ++openings; });
    }

    void TearDown() override {
        // Read before the item goes, so this covers the test's own run and not the teardown.
        EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
        item.reset();
        fixture.reset();
        Theme::instance()->setDark(false);
        Motion::setReduced(false);
    }

    // Shows the panel as if its icon sat at the top of the screen. Returns null, after a failed
    // expectation, when there is no window, so callers assert on the result.
    QQuickView* open() {
        item->panel().show(QRect(700, 0, 24, 24));
        QQuickView* view = item->panel().window();
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        return view;
    }

    // Hidden items are passed over, so null means absent or not visible; the tests for a missing
    // pause line rely on that. The window has to exist already.
    QQuickItem* find(const QString& name) {
        for (QQuickItem* candidate : itemsOf(item->panel().window()->contentItem()))
            if (candidate->objectName() == name && candidate->isVisible())
                return candidate;
        return nullptr;
    }

    // Lets the store's announcements and the panel's layout run, then waits for a fresh frame.
    void settle() {
        QQuickView* view = item->panel().window();
        // One change can cause another, such as new data and then a new layout, hence three
        // rounds. The spy is made before the update is asked for, so the frame can't slip past it.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
            view->update();
            swapped.wait(1000);
        }
    }

    void screenshot(const QString& name) {
        settle();
        const QString dir = screenshotDir();
        const QImage image = item->panel().window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        // The grabbed image is measured in device pixels, so 360 holds at a device pixel ratio of
        // 1.
        EXPECT_EQ(image.width(), 360);
        EXPECT_TRUE(image.save(QDir(dir).filePath("tray-panel-" + name + ".png")));
    }

    void click(const QString& name) {
        QQuickItem* target = find(name);
        // A failed assertion leaves only this helper, and the test that called it goes on.
        ASSERT_NE(target, nullptr) << name.toStdString();
        // The item's centre in its own coordinates is turned into scene coordinates, which the
        // window's mouse events use.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(item->panel().window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }

    // Eleven events for two apps: ten purchases and, at i = 4, one refund of 899. Times rise from
    // 220 to 20 seconds ago, so the last one sold is also the newest. Every third goes to the app
    // whose name looks like markup.
    void sellMany() {
        const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6");
        const TrackedApp owl = fixture->addApp("<b>x</b>", "#30D158");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 11; ++i)
            fixture->sell(i % 3 ? kite : owl, QStringLiteral("s%1").arg(i), i == 4 ? -899 : 499 + i * 350,
                          i == 4 ? SaleKind::refund : SaleKind::purchase, now.addSecs(-20 * (11 - i)));
        // Lets the flash run out, so that it doesn't linger into the pictures.
        fixture->scheduler.advance(4000ms);
    }

    static inline std::unique_ptr<QmlWarnings> warnings;
    std::unique_ptr<TrayFixture> fixture;
    QQmlEngine engine;
    QSystemTrayIcon tray;
    std::unique_ptr<TrayItem> item;
    // Counts runs of the action registered for opening the main window.
    int openings = 0;
};

} // namespace

TEST_F(TrayPanelView, EmptyOneAndMany) {
    ASSERT_TRUE(open());
    // Masked to the three flags that matter, since Qt or the platform may add others.
    EXPECT_EQ(item->panel().window()->flags() &
                  (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    EXPECT_EQ(find("salesCount")->property("text").toString(), "0 sales");
    EXPECT_EQ(find("pauseLine"), nullptr);
    screenshot("empty");

    const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6");
    fixture->sell(kite, "one", 499);
    settle();
    EXPECT_EQ(find("salesCount")->property("text").toString(), "1 sale");
    screenshot("one");

    sellMany();
    settle();
    auto* list = find("recentSalesView");
    ASSERT_NE(list, nullptr);
    // Twelve rows are stored by now, the first sale and the eleven above, but the list stops at
    // eight.
    EXPECT_EQ(list->property("count").toInt(), 8) << "the eight newest";
    // One sale plus ten purchases.
    EXPECT_EQ(find("salesCount")->property("text").toString(), "11 sales") << "the refund is no sale";
    screenshot("many");
    Theme::instance()->setDark(true);
    screenshot("many-dark");
    fixture->defaults.set("privacyMode", true);
    screenshot("many-privacy-dark");
    EXPECT_TRUE(find("todayTotal")->property("text").toString().contains("•••"));
}

// The snapshot is handed straight to the content model, so yesterday's figure needs no stored
// sales.
TEST_F(TrayPanelView, DeltaCases) {
    ASSERT_TRUE(open());
    struct Case {
        const char* name;
        qint64 yesterday;
        qint64 today;
    };
    // From 10000 to 15000 is half as much again, from 20000 to 10000 is half less. With 0
    // yesterday there is nothing to divide by, so the delta item stays but has no fraction.
    for (const Case& c :
         {Case{"delta-none", 0, 5000}, Case{"delta-up", 10000, 15000}, Case{"delta-down", 20000, 10000}}) {
        SCOPED_TRACE(c.name);
        WidgetSnapshot snapshot = WidgetSnapshot::empty();
        snapshot.todayTotalMinor = c.today;
        snapshot.yesterdaySameTimeMinor = c.yesterday;
        snapshot.todaySalesCount = 3;
        item->content().setSnapshot(snapshot);
        settle();
        QQuickItem* delta = find("delta");
        ASSERT_NE(delta, nullptr);
        EXPECT_EQ(delta->property("hasFraction").toBool(), c.yesterday > 0);
        screenshot(c.name);
    }
}

TEST_F(TrayPanelView, PauseMenuOpenAndEscape) {
    sellMany();
    QQuickView* view = open();
    ASSERT_TRUE(view);
    click("pauseButton");
    // The menu is sought as a QObject, because a Qt Quick popup isn't an item and find would not
    // see it.
    QObject* menu = view->contentItem()->findChild<QObject*>("pauseMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("visible").toBool());
    screenshot("pause-menu");
    // The entry under the pointer takes the selection fill, its symbol and title still in the label colour.
    QQuickItem* hourEntry = find("pauseForOneHour");
    ASSERT_NE(hourEntry, nullptr);
    QTest::mouseMove(view, hourEntry->mapToScene(hourEntry->boundingRect().center()).toPoint());
    // The highlight follows the mouse move through the event loop, so it is waited for before the
    // pictures are taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hourEntry->property("highlighted").toBool(); }, 3000));
    for (const bool dark : {true, false}) {
        Theme::instance()->setDark(dark);
        // Real time for the change of colours to finish before the picture.
        QTest::qWait(100);
        screenshot(dark ? "pause-menu-hovered-dark" : "pause-menu-hovered");
    }
    // From here the stored end time, the pause line and the button's bell have to agree; resuming
    // below turns all three back.
    click("pauseForOneHour");
    EXPECT_TRUE(fixture->defaults.date("notificationsPausedUntil"));
    ASSERT_NE(find("pauseLine"), nullptr);
    EXPECT_EQ(find("pauseButton")->property("symbol").toString(), "bell.slash.fill");
    screenshot("paused");

    click("pauseButton");
    screenshot("pause-menu-paused");
    click("resumeNotifications");
    EXPECT_FALSE(fixture->defaults.hasStoredValue("notificationsPausedUntil"));
    EXPECT_EQ(find("pauseLine"), nullptr);
    EXPECT_EQ(find("pauseButton")->property("symbol").toString(), "bell.fill");

    click("openApp");
    EXPECT_EQ(openings, 1) << "no main window is open, so the registered action runs";

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(item->panel().isVisible());

    // Another window taking activation closes the panel.
    open();
    // The pointer from the first opening is used again: the panel keeps its window when hidden and
    // shows the same one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    QWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    // The other window must really be active first, or the panel would have no reason to close.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!item->panel().isVisible());
}

// The name holds markup and motion is reduced. The test itself asserts only that the panel opens
// and can be grabbed at its usual width; the teardown adds the check for QML warnings, and how the
// name is drawn is left to the saved picture.
TEST_F(TrayPanelView, ReducedMotionAndAHostileNameOnly) {
    Motion::setReduced(true);
    const TrackedApp bold = fixture->addApp("<b>x</b>", "#FF9F0A");
    fixture->sell(bold, "b1", 123456);
    ASSERT_TRUE(open());
    screenshot("hostile-reduced-motion");
}
