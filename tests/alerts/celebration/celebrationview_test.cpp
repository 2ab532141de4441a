/*
 * Renders the real QML celebration in a window and checks the transparency of chosen pixels. Time
 * is virtual: a test shows a celebration, moves the scheduler to a moment, waits until the view
 * has taken up that moment and then grabs the window. The grabs are also saved over a painted
 * desktop for people to look at. Reduced motion and privacy mode are shared by the whole process,
 * so the fixture resets them around each test, and a QML warning fails the test it occurs in.
 */
#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/celebrationpanel.h"
#include "alerts/islandpanel.h"
#include "design/motion.h"
#include "platform/userdefaults.h"
#include "support/currentlocale.h"
#include "support/manualscheduler.h"
#include "support/qmlmessages.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The QML modules are linked statically; without these references the linker could drop their
// plugins and the imports would fail.
Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

using namespace std::chrono_literals;

namespace {

// A fixed id keeps the celebration the same from run to run. 124950 is an amount in cents,
// $1,249.50.
Celebration recordDay(const QString& appName = "Atlas") {
    return {.id = QUuid("{5E0C5D1A-3B7F-4C2E-9A61-0D8E4F2B7C93}"),
            .milestone = {Milestone::RecordDay{Money{124950, "USD"}}},
            .appName = appName,
            .appColorHex = "#5E5CE6",
            .appIconData = std::nullopt,
            .sale = Money{499, "USD"}};
}

class CelebrationViews : public testing::Test {
protected:
    // Runs before the first fixture is constructed, so the home exists by the time the constructor
    // writes a default.
    static void SetUpTestSuite() { home = std::make_unique<TemporaryHome>(); }
    static void TearDownTestSuite() { home.reset(); }

    CelebrationViews() {
        Motion::setReduced(false);
        UserDefaults::standard().set("privacyMode", false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The lambda writes to `messages`, which is declared before the engine and therefore
        // outlives it.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                messages.warnings().append(error.toString());
        });
    }
    ~CelebrationViews() override {
        Motion::setReduced(false);
        UserDefaults::standard().set("privacyMode", false);
        // Runs while the controller and the engine still exist, so it covers warnings up to the
        // end of the test body, not those of their destruction.
        EXPECT_EQ(messages.warnings(), QStringList());
    }

    // Valid after a show, since the controller has no panel before that. The cast holds because
    // the fixture's factory makes nothing but CelebrationPanel.
    IslandPanel& panel() { return static_cast<CelebrationPanel*>(controller.panel())->window(); }
    QQuickItem* root() { return panel().rootView(); }

    // Shows `celebration`, draws it as a compositor would and moves virtual time to `seconds`.
    void showAt(const Celebration& celebration, double seconds, bool composited = true) {
        controller.show(celebration);
        // Ends this helper alone; the calling test goes on.
        ASSERT_NE(root(), nullptr);
        root()->setProperty("composited", composited);
        moveTo(seconds);
    }

    void moveTo(double seconds) {
        // Measured from the start of the current celebration. The time must be in whole
        // milliseconds: 0.4505 would be cut to 450 ms, and the wait below would not see a match
        // within 1e-6.
        scheduler.advanceTo(controller.startedAt().addMSecs(qint64(seconds * 1000)));
        QQuickItem* view = root();
        // The scheduler is virtual but the view updates through the event loop, so this waits in
        // real time.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::abs(frameValue(view, "time") - seconds) < 1e-6; }, 5000));
        // The spy exists before the update is requested, so the swap cannot slip by unseen.
        QSignalSpy swapped(&panel(), &QQuickWindow::frameSwapped);
        panel().update();
        swapped.wait(2000);
    }

    // Reads one property of the view's `frame` gadget by name. The -1 for a missing frame or
    // property cannot pass for a time in moveTo, where times start at 0.
    static double frameValue(QQuickItem* view, const char* name) {
        const QVariant frame = view->property("frame");
        const auto* meta = QMetaType(frame.metaType()).metaObject();
        if (!meta)
            return -1;
        const int index = meta->indexOfProperty(name);
        return index < 0 ? -1 : meta->property(index).readOnGadget(frame.constData()).toDouble();
    }

    // Over a wallpaper with two windows, the way the celebration covers a desktop.
    QImage screenshot(const QString& name) {
        const QImage overlay = panel().grabWindow();
        // Starts uninitialised; the opaque wallpaper fills all of it before anything else is
        // painted.
        QImage shot(overlay.size(), QImage::Format_ARGB32);
        QPainter painter(&shot);
        QLinearGradient wallpaper(0, 0, shot.width(), shot.height());
        wallpaper.setColorAt(0, QColor("#5B7DB1"));
        wallpaper.setColorAt(1, QColor("#C6A0C8"));
        painter.fillRect(shot.rect(), wallpaper);
        painter.fillRect(QRect(0, 0, shot.width(), 28), QColor("#EDEDF0"));
        painter.fillRect(QRect(160, 140, 900, 620), QColor("#F4F4F6"));
        painter.fillRect(QRect(980, 420, 760, 560), QColor("#2B2B30"));
        painter.drawImage(0, 0, overlay);
        painter.end();
        EXPECT_TRUE(shot.save(screenshotDir() + "/celebration-" + name + ".png"));
        // Returns the bare overlay, not the composed picture, because the tests measure its own
        // alpha.
        return overlay;
    }

    static inline std::unique_ptr<TemporaryHome> home;
    QmlMessages messages;
    CurrentLocale english{"en_US"};
    QQmlEngine engine;
    ManualScheduler scheduler{QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC)};
    // Declared after the engine so that the panel, which uses the engine, goes first.
    CelebrationController controller{
        scheduler, [] { return std::optional<QRect>(QRect(0, 0, 1920, 1200)); },
        [this](CelebrationController& c) { return std::make_unique<CelebrationPanel>(engine, c); },
        [] { return Motion::reduced(); }};
};

double alphaAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y).alphaF();
}

TEST_F(CelebrationViews, ATimelineFromTheBurstToTheHold) {
    showAt(recordDay(), 0.2);
    const QImage early = screenshot("t0.2");
    // The ring is near the centre, the confetti has left the corners, the edges glow faintly.
    EXPECT_GT(alphaAt(early, 2, 600), 0.05);
    for (double t : {0.6, 1.5, 4.0}) {
        moveTo(t);
        screenshot(QStringLiteral("t%1").arg(t));
    }
    // The loop leaves the view at 4 s, within the hold. x = 2 lies in the three-pixel line at the
    // left edge, and (960, 600) is the centre.
    const QImage hold = panel().grabWindow();
    // At the hold the edges glow strongly and the middle of the card is opaque.
    EXPECT_GT(alphaAt(hold, 2, 600), 0.5);
    EXPECT_GT(alphaAt(hold, 960, 600), 0.9);
    // Halfway between the edge and the card the screen is only dimmed.
    EXPECT_LT(alphaAt(hold, 480, 600), 0.5);
}

TEST_F(CelebrationViews, PrivacyLongTitlesHostileNamesAndNoSale) {
    UserDefaults::standard().set("privacyMode", true);
    showAt(recordDay(), 1.5);
    screenshot("privacy");
    UserDefaults::standard().set("privacyMode", false);

    Celebration noSale = recordDay();
    noSale.sale.reset();
    // The earlier celebration is still showing; a new show replaces it and restarts its time, so
    // 1.5 s counts from here.
    showAt(noSale, 1.5);
    screenshot("no-sale");

    Celebration longTitle = recordDay("<b>x</b>");
    longTitle.milestone = {
        Milestone::Goal{"Reach ten thousand paying subscribers before the end of the year, "
                        "then celebrate with the whole team"}};
    showAt(longTitle, 1.5);
    const QImage shot = screenshot("long-title-hostile-name");
    // The card stays within its widest size.
    const QRectF outline = root()->property("outline").toRectF();
    EXPECT_LE(outline.width(), 680 * 1.01);
    EXPECT_GT(alphaAt(shot, 960, 600), 0.9);
}

TEST_F(CelebrationViews, ReducedMotionFadesTheCardInPlaceWithoutRingOrConfetti) {
    // Set before the show, since the controller reads the setting when a celebration starts.
    Motion::setReduced(true);
    showAt(recordDay(), 0.45);
    const QImage shot = screenshot("reduced-motion");
    const QRectF outline = root()->property("outline").toRectF();
    // Full size, not moved: centred.
    EXPECT_NEAR(outline.center().x(), 960, 1);
    EXPECT_NEAR(outline.center().y(), 600, 1);
    // Where the ring would pass at 0.45 s (radius 520) there is only the scrim and vignette.
    EXPECT_LT(alphaAt(shot, 960 + 516, 600), 0.3);
}

TEST_F(CelebrationViews, WithoutACompositorOnlyTheCardIsDrawn) {
    showAt(recordDay(), 1.5, false);
    const QImage shot = screenshot("no-compositor");
    EXPECT_EQ(alphaAt(shot, 2, 600), 0) << "no glow";
    EXPECT_EQ(alphaAt(shot, 300, 300), 0) << "no scrim";
    EXPECT_GT(alphaAt(shot, 960, 600), 0.99);
}

TEST_F(CelebrationViews, NothingIsDrawnOrAnimatedAfterTheDismissal) {
    showAt(recordDay(), 1);
    // Six seconds in all, beyond the 5.5 s a celebration lasts. The scheduler is moved directly
    // because moveTo would wait for the view to show the new time.
    scheduler.advance(5s);
    EXPECT_FALSE(controller.current());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(root()->isVisible());
}

} // namespace
