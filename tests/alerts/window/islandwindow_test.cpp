/*
 * Shows the island panel on a real X display and checks how it shares the screen with an ordinary
 * window: where clicks land, who keeps the focus and what a compositor draws around the card. The
 * controller runs on a manual scheduler, so its time moves through advance(), while X events,
 * frames and helper programs take real time and have to be awaited. A test queues an item,
 * advances 0 ms to start it and 300 ms to expand it, then calls settle() before it looks at
 * geometry or pixels.
 */
#include "alerts/islandcontroller.h"
#include "alerts/islandpanel.h"
#include "islandfixtures.h"
#include "platform/userdefaults.h"
#include "platform/x11windowshape.h"
#include "support/currentlocale.h"
#include "support/manualscheduler.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"
#include "x11desktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QtGui/qguiapplication_platform.h>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

using namespace std::chrono_literals;

namespace {

// Qt owns this connection, so callers must not close it. It exists only under the xcb platform
// plugin, since nativeInterface() gives null under another one.
xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

class IslandOnX11 : public testing::Test {
protected:
    // Reduced motion and the user defaults outlive a single test, so they are set to known values
    // here; the shadow test, for one, leaves reduced motion on.
    IslandOnX11() {
        Motion::setReduced(false);
        UserDefaults::standard().set("privacyMode", false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        controller.actions().onOpen = [this](const IslandItem&) { ++opened; };
        // A width of 720 centred on the 1920-pixel screen starts at (1920 - 720) / 2 = 600, the
        // offset that clickAt() adds to panel points.
        below.setGeometry(600, 0, 720, 360);
        below.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&below));
        below.requestActivate();
        belowID = QString::number(below.winId());
        // The focus has to rest on this window before a test begins, because the tests later
        // compare it with belowID to show that the island left it alone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool({"getwindowfocus"}) == belowID; }, 5000));
    }
    ~IslandOnX11() override {
        // The first test expects a panel that is not composited, so a compositor started by
        // another test must be gone before it runs.
        if (compositor.state() != QProcess::NotRunning) {
            compositor.terminate();
            compositor.waitForFinished();
        }
    }

    IslandPanel& panel() { return *static_cast<IslandPanel*>(controller.panel()); }

    // Waits first for the drawn outline to reach the frame the controller asks for, then for one
    // more frame on the screen. The spy is made before update() so that it cannot miss the swap,
    // and update() is needed because a scene at rest draws no new frame.
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return panel().rootView()->property("outline").toRectF() == controller.islandFrame(); },
            5000));
        QSignalSpy swapped(&panel(), &QQuickWindow::frameSwapped);
        panel().update();
        swapped.wait(2000);
    }

    // A click through the X server at a point of the panel, as a user's would arrive.
    void clickAt(QPoint point) {
        const QPoint screenPoint = point + QPoint(600, 0);
        // The sum is taken before the click, so the wait ends whichever of the two receives it,
        // and the caller then checks which one did.
        const int before = below.presses + opened;
        xdotool(
            {"mousemove", QString::number(screenPoint.x()), QString::number(screenPoint.y()), "click", "1"});
        // Each click reaches exactly one of the two.
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses + opened > before; }, 5000));
    }

    void rootScreenshot(const QString& name) {
        // Window 0 means the whole screen, so the picture shows the panel together with what lies
        // under it.
        const QImage root = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(root.copy(480, 0, 960, 400).save(screenshotDir() + "/island-root-" + name + ".png"));
    }

    TemporaryHome home;
    CurrentLocale english{"en_US"};
    QQmlEngine engine;
    ManualScheduler scheduler{QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC)};
    // Declared after scheduler and engine, which it and its panel factory refer to, so that it is
    // destroyed before them.
    IslandController controller{
        scheduler,
        [] {
            return islandGeometry({0, 0, 1920, 1200}, {0, 24, 1920, 1176}, std::nullopt);
        },
        [this](IslandController& island) {
            return std::make_unique<IslandPanel>(
                engine, QUrl("qrc:/qt/qml/Pennyloft/Alerts/IslandRootView.qml"), &island, islandPanelSize);
        }};
    WindowBelow below;
    QString belowID;
    int opened = 0;
    QProcess compositor;
};

TEST_F(IslandOnX11, ClicksPassBesideTheCardAndTheCardNeverTakesTheFocus) {
    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}));
    scheduler.advance(0ms);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
    EXPECT_FALSE(panel().composited());
    // With an empty input region the X server hands pointer events to the window below, though the
    // panel is already showing.
    EXPECT_TRUE(X11WindowShape::inputRegion(connection(), quint32(panel().winId())).isEmpty());

    clickAt({360, 60});
    EXPECT_EQ(below.presses, 1) << "before expanding the island lets clicks through";

    scheduler.advance(300ms);
    settle();
    // Only the card takes input, from x 170 to 549 and y 32 to 119 in panel points. So (40, 300)
    // goes to the window below and (360, 70) to the card.
    EXPECT_EQ(X11WindowShape::inputRegion(connection(), quint32(panel().winId())),
              QList<QRect>{QRect(170, 32, 380, 88)});
    rootScreenshot("masked");

    clickAt({40, 300});
    EXPECT_EQ(below.presses, 2) << "beside the card";
    clickAt({360, 70});
    EXPECT_EQ(below.presses, 2);
    EXPECT_EQ(opened, 1) << "the card opens the sale";
    EXPECT_EQ(xdotool({"getwindowfocus"}), belowID) << "the island never takes the focus";

    // The pointer comes back and rests on the card: ten seconds later it is still open.
    xdotool({"mousemove", "960", "600"});
    xdotool({"mousemove", "960", "60"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.hovering(); }, 5000));
    // Far longer than the 4 s that collapse the card once the pointer has left, so it is the
    // hovering that keeps it open.
    scheduler.advance(10s);
    EXPECT_TRUE(controller.expanded());
    xdotool({"mousemove", "960", "600"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.hovering(); }, 5000));
    scheduler.advance(4s);
    EXPECT_FALSE(controller.expanded());
    // The same point opened the sale while the card was expanded; now it must reach the window
    // below.
    clickAt({360, 70});
    EXPECT_EQ(below.presses, 3) << "while collapsing clicks pass through again";
    EXPECT_EQ(opened, 1);
    scheduler.advance(1s);
    EXPECT_TRUE(controller.hidden());
}

TEST_F(IslandOnX11, WithACompositorTheIslandIsTranslucent) {
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted());
    const int screen = X11WindowShape::screenOfDisplay(qgetenv("DISPLAY"));
    // A started process has not necessarily taken over the screen yet, and the panel is expected
    // to be composited from its first show, so this wait comes before the item is queued.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return X11WindowShape::compositorPresent(connection(), screen); }, 5000));

    controller.enqueue(
        fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}, Milestone{Milestone::Goal{"Rent"}}));
    scheduler.advance(0ms);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
    EXPECT_TRUE(panel().composited());
    scheduler.advance(300ms);
    settle();
    rootScreenshot("composited");
    clickAt({40, 300});
    EXPECT_EQ(below.presses, 1);
    EXPECT_EQ(xdotool({"getwindowfocus"}), belowID);
    // The last click left the pointer beside the card, so no hovering delays the collapse.
    scheduler.advance(7s);
    EXPECT_TRUE(controller.hidden());
}

// A compositor that draws a shadow under every window it may (xcompmgr -c), on a dark box under the
// panel: the island's window asks for none, so nothing around the card darkens, from the first show on.
TEST_F(IslandOnX11, UnderAShadowingCompositorNothingAroundTheFirstIslandDarkens) {
    // No confetti where the box is sampled.
    Motion::setReduced(true);
    const QColor dark("#1C1C1E");
    below.color = dark;
    below.update();
    compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-c")});
    ASSERT_TRUE(compositor.waitForStarted());
    const int screen = X11WindowShape::screenOfDisplay(qgetenv("DISPLAY"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return X11WindowShape::compositorPresent(connection(), screen); }, 5000));

    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}));
    // The queue's runner starts on the scheduler's next turn.
    scheduler.advance(0ms);
    ASSERT_TRUE(controller.panel());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
    ASSERT_TRUE(panel().composited());
    const quint32 window = quint32(panel().winId());
    EXPECT_EQ(atomNames(connection(), window, "_NET_WM_WINDOW_TYPE"),
              QList<QByteArray>{"_NET_WM_WINDOW_TYPE_NOTIFICATION"});
    // cardinal() gives no value for an absent property, and that differs from 0, so this also
    // demands that the panel has set it.
    EXPECT_EQ(cardinal(connection(), window, "_COMPTON_SHADOW"), 0u);
    scheduler.advance(300ms);
    settle();
    // The compositor paints what it was given a moment after the panel's last frame.
    QTest::qWait(300);
    rootScreenshot("first-under-shadowing-compositor");

    // Beside and below the card, across the panel's transparent parts, the box shows as it is.
    const QImage root = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // The frame is in panel points and the screenshot in screen pixels. A card starting at x 170
    // has its left edge at 770 here, and the first sample lies at 750.
    const QRect card = controller.islandFrame().toAlignedRect().translated(600, 0);
    const QPoint samples[] = {{card.left() - 20, card.center().y()},
                              {card.right() + 20, card.center().y()},
                              {card.center().x(), card.bottom() + 20},
                              {card.left() - 20, card.bottom() + 20},
                              {card.right() + 20, card.bottom() + 20},
                              {605, 355},
                              {1314, 355}};
    for (const QPoint& point : samples) {
        const QColor seen = root.pixelColor(point);
        // The three channel differences are added up. Against the box's 28, 28, 30 a pixel of 26,
        // 26, 28 just passes with 2 + 2 + 2 = 6.
        EXPECT_LE(std::abs(seen.red() - dark.red()) + std::abs(seen.green() - dark.green()) +
                      std::abs(seen.blue() - dark.blue()),
                  6)
            << point.x() << "," << point.y() << " is " << seen.name().toStdString();
    }
    scheduler.advance(7s);
    EXPECT_TRUE(controller.hidden());
}

} // namespace
