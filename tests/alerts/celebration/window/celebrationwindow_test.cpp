/*
 * Checks the celebration on a real X server, once without a compositor and once with one. The
 * fixture opens a window below the panel and gives it the focus; a test then shows a celebration,
 * moves virtual time to the wanted moment and looks at pixels of the root window. Clicks are sent
 * through the X server, so they prove which window gets the input. The show runs on the manual
 * scheduler's virtual time, while exposure, frames, focus and the compositor run in real time and
 * have to be waited for.
 */
#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/celebrationpanel.h"
#include "alerts/islandpanel.h"
#include "design/motion.h"
#include "platform/x11windowshape.h"
#include "support/currentlocale.h"
#include "support/manualscheduler.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"
#include "window/x11desktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <functional>

// A statically linked QML module needs its plugin referenced from the program, or the linker may
// drop it and the QML import fails.
Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

using namespace std::chrono_literals;

namespace {

// Needs the application to run on the xcb platform: on another one nativeInterface() returns null.
xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

Celebration allTimeTotal() {
    return {.id = QUuid("{0B1F2E3D-4C5B-6A79-8877-665544332211}"),
            .milestone = {Milestone::AllTimeTotal{Money{1000000, "USD"}}},
            .appName = "Atlas",
            .appColorHex = "#FF9F0A",
            .appIconData = std::nullopt,
            .sale = Money{2999, "USD"}};
}

// The fixture's window covers x 560 to 1359 and y 400 to 799, so its middle is the screen's
// middle, (960, 600), where the card and the clicks go. The point (600, 420) is inside the window
// but beside the card, and the screen's left 200 columns are outside both.
class CelebrationOnX11 : public testing::Test {
protected:
    // The glow is a shader: the real renderer, not the software one the display's other suites use.
    static void SetUpTestSuite() { qunsetenv("QT_QUICK_BACKEND"); }

    CelebrationOnX11() {
        Motion::setReduced(false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        below.setGeometry(560, 400, 800, 400);
        below.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&below));
        below.requestActivate();
        belowID = QString::number(below.winId());
        // Activation is asynchronous. clickCentre() later compares the focus with belowID, so the
        // window must really hold it before a test starts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool({"getwindowfocus"}) == belowID; }, 5000));
    }
    // A compositor left running would reach into the next test, and the one without a compositor
    // expects composited() to be false.
    ~CelebrationOnX11() override {
        if (compositor.state() != QProcess::NotRunning) {
            compositor.terminate();
            compositor.waitForFinished();
        }
    }

    // The cast holds because the controller's factory below makes a CelebrationPanel.
    IslandPanel& panel() { return static_cast<CelebrationPanel*>(controller.panel())->window(); }

    // Shows the celebration and stops it `seconds` into its virtual time: 1.5 advances the
    // scheduler by 1500 ms. A failed ASSERT here leaves this helper but not the calling test.
    void showAt(double seconds) {
        controller.show(allTimeTotal());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
        scheduler.advance(std::chrono::milliseconds(qint64(seconds * 1000)));
        // The spy exists before update() so that the frame it asks for cannot be missed. The
        // second wait gives a following frame up to 500 ms; neither result is checked, as the
        // screenshots decide.
        QSignalSpy swapped(&panel(), &QQuickWindow::frameSwapped);
        panel().update();
        swapped.wait(2000);
        swapped.wait(500);
    }

    // A click through the X server in the middle of the screen, where the card is.
    void clickCentre() {
        const int before = below.presses;
        xdotool({"mousemove", "960", "600", "click", "1"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses > before; }, 5000))
            << "the click went through";
        EXPECT_EQ(xdotool({"getwindowfocus"}), belowID) << "the celebration never takes the focus";
    }

    // A compositor paints the screen a moment after the window's own frame, later still under load:
    // `painted` tells when the screen shows what the test looks for.
    QImage rootScreenshot(const QString& name, const std::function<bool(const QImage&)>& painted = {}) {
        // A timeout is not reported here: the last grab is saved and returned, and the caller's
        // checks on it fail instead. Without `painted` the first grab is taken.
        QImage root;
        QTest::qWaitFor(
            [&] {
                root = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                return !painted || painted(root);
            },
            5000);
        EXPECT_TRUE(root.save(screenshotDir() + "/celebration-root-" + name + ".png"));
        return root;
    }

    TemporaryHome home;
    CurrentLocale english{"en_US"};
    // Declared before the controller, whose panel uses it: members are destroyed in reverse order,
    // so the engine outlives the panel.
    QQmlEngine engine;
    ManualScheduler scheduler{QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC)};
    CelebrationController controller{
        scheduler, []() -> std::optional<QRect> { return QGuiApplication::primaryScreen()->geometry(); },
        [this](CelebrationController& c) { return std::make_unique<CelebrationPanel>(engine, c); },
        [] { return Motion::reduced(); }};
    WindowBelow below;
    QString belowID;
    QProcess compositor;
};

TEST_F(CelebrationOnX11, WithoutACompositorOnlyTheCardShowsAndClicksGoThrough) {
    // Taken with the window below already up, so any difference later comes from the celebration.
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    showAt(1.5);
    EXPECT_FALSE(panel().composited());
    EXPECT_EQ(controller.screenSize(), QSizeF(1920, 1200));
    EXPECT_TRUE(X11WindowShape::inputRegion(connection(), quint32(panel().winId())).isEmpty());
    const QImage root = rootScreenshot("card-only");
    // The screen around the card is untouched: the root's own pattern, the window below's blue.
    EXPECT_EQ(root.copy(0, 0, 200, 1200), before.copy(0, 0, 200, 1200));
    EXPECT_EQ(root.pixelColor(600, 420), WindowBelow::fill);
    EXPECT_NE(root.pixelColor(960, 600), WindowBelow::fill);
    clickCentre();
    EXPECT_EQ(below.presses, 1);
    // With the 1.5 s from showAt() this is 6.5 s into the show, when the panel must be gone.
    scheduler.advance(5s);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(CelebrationOnX11, WithACompositorItCoversTheScreenAndClicksStillGoThrough) {
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted());
    const int screen = X11WindowShape::screenOfDisplay(qgetenv("DISPLAY"));
    // A started process is not yet a working compositor, so the test waits until the X server
    // reports one before it shows the panel.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return X11WindowShape::compositorPresent(connection(), screen); }, 5000));
    showAt(1.5);
    EXPECT_TRUE(panel().composited());
    const QImage root = rootScreenshot(
        "full-screen", [](const QImage& screen) { return screen.pixelColor(600, 420).blue() < 0xA5; });
    // The edge glows and the window below is dimmed, not hidden.
    EXPECT_NE(root.copy(0, 0, 8, 1200), before.copy(0, 0, 8, 1200));
    // The bounds tell dimming from both other outcomes: an untouched pixel fails the upper one, a
    // nearly black one the lower.
    const QColor dimmed = root.pixelColor(600, 420);
    EXPECT_LT(dimmed.blue(), 0xA5);
    EXPECT_GT(dimmed.blue(), 0x40);
    clickCentre();
    EXPECT_EQ(below.presses, 1);
}

} // namespace
