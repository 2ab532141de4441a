/*
 * Runs the QML demo and artwork in a real window and checks them through their C++ items, their
 * QML properties and grabbed pixels. Each fixture test loads a page from a string, finds the items
 * in it by type or object name, then either freezes the demo and sets its time by hand or lets it
 * play. Reduced motion and the dark theme are global, so the fixture resets both when a test ends.
 * Several tests finish by requiring that the QML engine reported no warnings.
 */
#include "alerts/salecardcanvas.h"
#include "design/motion.h"
#include "design/theme.h"
#include "onboarding/herodemoframe.h"
#include "onboarding/herodemoview.h"
#include "support/currentlocale.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Statically linked QML modules need these imports; otherwise the linker may drop the plugins and
// the pages' import lines fail.
Q_IMPORT_QML_PLUGIN(Pennyloft_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

// The page is larger than the demo and centres it, and the object name is what demo() searches
// for.
const QByteArray demoPage = R"(
import QtQuick
import Pennyloft.Design
import Pennyloft.Onboarding

Rectangle {
    width: 640
    height: 340
    color: Theme.background

    HeroDemoView {
        objectName: "demo"
        anchors.centerIn: parent
    }
}
)";

// Shows the mark at three sizes over the backdrop, for the screenshots. Just the one of size 72
// has an object name, since it is the one measured.
const QByteArray artworkPage = R"(
import QtQuick
import Pennyloft.Design
import Pennyloft.Onboarding

Item {
    width: 720
    height: 420

    OnboardingBackdrop {
        anchors.fill: parent
    }

    Row {
        anchors.centerIn: parent
        spacing: 24

        BrandMark {
            objectName: "mark"
            anchors.verticalCenter: parent.verticalCenter
            size: 72
        }

        BrandMark {
            anchors.verticalCenter: parent.verticalCenter
            size: 28
        }

        BrandMark {
            anchors.verticalCenter: parent.verticalCenter
            size: 11
        }

        LagoonWallpaper {
            width: 290
            height: 140
            cornerRadius: 12
        }
    }
}
)";

class HeroDemoViewTest : public testing::Test {
protected:
    HeroDemoViewTest() {
        // Watching starts before any page is loaded, so warnings raised while a page is being
        // created are caught too.
        warnings.watch(*view.engine());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The page follows the window's size, which the resize test depends on.
        view.setResizeMode(QQuickView::SizeRootObjectToView);
    }
    ~HeroDemoViewTest() override {
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
    }

    // Puts a new page in the window and returns once it is exposed, as grabbing and playing both
    // need a shown window. It can be called again within a test, as the loops over light and dark
    // do.
    void load(const QByteArray& qml) {
        QQmlComponent component(view.engine());
        // The QML comes from memory; the address merely gives the component a base URL and a name
        // for error messages.
        component.setData(qml, QUrl(QStringLiteral("qrc:/herodemo-test/Page.qml")));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
        view.setContent(component.url(), &component, component.create());
        ASSERT_NE(view.rootObject(), nullptr);
        Theme::paintWindow(&view);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // These look the items up on each call instead of keeping pointers, because load() replaces
    // the root object and its children.
    QQuickItem* demo() { return view.rootObject()->findChild<QQuickItem*>(QStringLiteral("demo")); }
    HeroDemoFrame* frame() { return view.rootObject()->findChild<HeroDemoFrame*>(); }
    SaleCardCanvas* card() { return view.rootObject()->findChild<SaleCardCanvas*>(); }

    // Once the tray total has rolled to the one shown.
    void waitForTotal() {
        QQuickItem* total = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("total"));
        const double target = frame()->landed() ? 1 : 0;
        // Comparing doubles exactly works because the roll ends on its target value, 0 or 1.
        // Without the wait a screenshot could catch the digits halfway.
        EXPECT_TRUE(QTest::qWaitFor([&] { return total->property("progress").toDouble() == target; }, 3000));
    }

    void shoot(const QString& name) {
        const QImage shot = view.grabWindow();
        EXPECT_TRUE(shot.save(screenshotDir() + "/onboarding/" + name + ".png"));
    }

    // Declared before the view so that the locale is set first. Members are destroyed in reverse
    // order, so the view and its engine go before the warnings object that watches them.
    CurrentLocale english{"en_US"};
    QmlWarnings warnings;
    QQuickView view;
};

TEST_F(HeroDemoViewTest, FramesOfTheCycle) {
    // QImage::save does not create folders, so this has to come before the first screenshot.
    QDir().mkpath(screenshotDir() + "/onboarding");
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        load(demoPage);
        // Stops the demo's own playback, which would otherwise move the time on from the values
        // set below.
        demo()->setProperty("running", false);
        // At 1.2 s the spring is near its peak of 1.107, which makes the island about 403 wide,
        // more than the 386 it settles at. The total goes up by the sale once it has landed:
        // 1,235.50 + 19.00 = 1,254.50, and 22 sales become 23.
        const struct {
            double seconds;
            const char* name;
            double width;
            bool cardShown;
            const char* total;
        } frames[] = {
            {0.5, "closed", 188, false, "$1,235.50 · 22"},
            {1.2, "1.2s", 403, true, "$1,235.50 · 22"},
            {2.5, "2.5s", 386, true, "$1,254.50 · 23"},
            {4.6, "4.6s", 234, false, "$1,254.50 · 23"},
        };
        for (const auto& f : frames) {
            frame()->setTime(f.seconds);
            EXPECT_NEAR(frame()->islandWidth(), f.width, 12) << f.seconds;
            EXPECT_EQ(card()->isVisible(), f.cardShown) << f.seconds;
            EXPECT_EQ(frame()->totalText(), QString::fromUtf8(f.total)) << f.seconds;
            // Earlier the amount is still at zero or counting up. It is full from 2.1 and, running
            // back evenly to 0 at 5.4 through one half at 5.1, starts to fall only at 4.8, so 4.6
            // still shows all of it.
            if (f.seconds > 2) {
                EXPECT_EQ(card()->headline(), QStringLiteral("+$19.00")) << f.seconds;
            }
            waitForTotal();
            // Names ending in "s" are times; "closed" is checked but not saved.
            if (QString(f.name).endsWith('s'))
                shoot(QStringLiteral("hero-demo-%1%2").arg(f.name, dark ? "-dark" : ""));
        }
    }
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

TEST_F(HeroDemoViewTest, ReducedMotionIsOneStillFrame) {
    // Set before loading, so the page is created with reduced motion already on.
    Motion::setReduced(true);
    load(demoPage);
    EXPECT_FALSE(demo()->property("playing").toBool());
    EXPECT_TRUE(frame()->still());
    // The still frame has every value at 1, hence the fully open island, the full glow and the
    // total with the sale added, compared exactly because nothing is moving.
    EXPECT_EQ(frame()->islandWidth(), 386);
    EXPECT_EQ(frame()->islandHeight(), 116);
    EXPECT_EQ(frame()->islandRadius(), 28);
    EXPECT_EQ(frame()->glow(), 1);
    EXPECT_TRUE(card()->isVisible());
    EXPECT_EQ(card()->opacity(), 1);
    EXPECT_EQ(card()->scale(), 1);
    EXPECT_EQ(card()->headline(), QStringLiteral("+$19.00"));
    EXPECT_EQ(frame()->totalText(), QStringLiteral("$1,254.50 · 23"));
    shoot(QStringLiteral("hero-demo-reduced-motion"));
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

TEST_F(HeroDemoViewTest, PlaysOnlyWhileRunningAndShown) {
    load(demoPage);
    EXPECT_TRUE(demo()->property("playing").toBool());
    QSignalSpy ticks(frame(), &HeroDemoFrame::timeChanged);
    // The property alone could be true with a clock that stands still; a tick proves that time
    // advances.
    EXPECT_TRUE(ticks.wait(2000));

    demo()->setProperty("running", false);
    EXPECT_FALSE(demo()->property("playing").toBool());
    demo()->setProperty("running", true);
    EXPECT_TRUE(demo()->property("playing").toBool());

    // Hiding the window must stop playback although the item itself stays visible, and showing it
    // again must resume it.
    view.hide();
    EXPECT_FALSE(demo()->property("playing").toBool());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(demo()->property("playing").toBool());

    demo()->setVisible(false);
    EXPECT_FALSE(demo()->property("playing").toBool());
    // Visible again, so that the stop checked next can come only from reduced motion.
    demo()->setVisible(true);

    // Turning reduced motion on mid-cycle stops on the still frame.
    Motion::setReduced(true);
    EXPECT_FALSE(demo()->property("playing").toBool());
    EXPECT_EQ(frame()->islandWidth(), 386);
}

// On a software rasteriser the demo plays on its own clock, a few steps a second, from where it stood.
TEST_F(HeroDemoViewTest, SteppingPlaysOnAtItsOwnRateAndStops) {
    load(demoPage);
    // With normal playback off, stepping is the sole source of time changes counted here.
    demo()->setProperty("running", false);
    frame()->setTime(1.0);
    QSignalSpy ticks(frame(), &HeroDemoFrame::timeChanged);
    QElapsedTimer clock;
    clock.start();
    frame()->setStepping(true);
    EXPECT_TRUE(frame()->stepping());
    QTest::qWait(1000);
    // The wait may overrun, so the limits use the time measured rather than the second asked for.
    // After 1.02 s the demo should stand near 2.02.
    const double seconds = double(clock.elapsed()) / 1000;
    frame()->setStepping(false);
    // Each step moves the demo on by the time that passed: it plays at its own speed, only in fewer frames.
    EXPECT_GE(ticks.count(), 4);
    // The extra one allows for the fraction of a step cut off by the conversion to int.
    EXPECT_LE(ticks.count(), int(seconds * HeroDemoFrame::stepsPerSecond) + 1);
    EXPECT_NEAR(frame()->time(), 1.0 + seconds, 0.25);
    const int stepped = int(ticks.count());
    // A timer left running would show up as further ticks during this wait.
    QTest::qWait(300);
    EXPECT_EQ(ticks.count(), stepped);
    EXPECT_FALSE(frame()->stepping());
    // The software scene graph of these tests repaints only what changed: it steps with every frame.
    EXPECT_FALSE(frame()->stepped());
}

TEST_F(HeroDemoViewTest, KeepsItsSizeWhenTheWindowResizes) {
    load(demoPage);
    // The first size is smaller than the demo and the second much larger, so neither shrinking nor
    // stretching goes unnoticed.
    for (const QSize size : {QSize(400, 200), QSize(1200, 800)}) {
        view.resize(size);
        // Resizing reaches the page through the event loop, so this polls until it has arrived;
        // checking the demo sooner would prove nothing.
        QTRY_COMPARE(view.rootObject()->width(), size.width());
        EXPECT_EQ(demo()->width(), 580);
        EXPECT_EQ(demo()->height(), 280);
    }
}

TEST_F(HeroDemoViewTest, AccessibleAsOneLabelledElement) {
    load(demoPage);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(demo());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Animation);
    EXPECT_EQ(
        accessible->text(QAccessible::Name),
        QStringLiteral("Animation: a sale of 19 dollars drops in at the top of the screen and the tray total "
                       "goes up."));
    // The card's own text is not read out as well.
    EXPECT_EQ(accessible->childCount(), 0);
}

TEST(HeroDemoSale, DemoItem) {
    const IslandItem first = HeroDemoView::demoItem(0.5);
    const IslandItem second = HeroDemoView::demoItem(1);
    // The item's id changes with the count, while the sale inside keeps the same app id.
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.milestone.has_value());
    ASSERT_EQ(first.sales.size(), 1);
    const IngestedSale& sale = first.sales.front();
    EXPECT_EQ(sale.id, "onboarding-demo");
    EXPECT_EQ(sale.appID, second.sales.front().appID);
    EXPECT_EQ(sale.appName, "Pennyloft");
    EXPECT_EQ(sale.appColorHex, "#14B4CC");
    EXPECT_EQ(sale.appIconData, HeroDemoView::demoIconPNG());
    EXPECT_EQ(sale.provider, ProviderKind::creem);
    EXPECT_EQ(sale.kind, SaleKind::purchase);
    EXPECT_EQ(sale.amount, (Money{950, "USD"}));
    EXPECT_EQ(sale.appAmount, sale.amount);
    EXPECT_EQ(sale.baseAmount, sale.amount);
    EXPECT_EQ(second.sales.front().amount.minor, 1900);
    EXPECT_EQ(sale.country, "US");
    EXPECT_EQ(sale.productName, "Lifetime");
    EXPECT_EQ(sale.environment, SaleEnvironment::production);
    // The demo sale carries a date far in the past; the current time would fail here.
    EXPECT_LT(sale.occurredAt.date().year(), 2);
    EXPECT_TRUE(sale.notificationsEnabled);
    EXPECT_TRUE(sale.soundEnabled);
}

TEST_F(HeroDemoViewTest, ArtworkLightAndDark) {
    QDir().mkpath(screenshotDir() + "/onboarding");
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        load(artworkPage);
        shoot(dark ? QStringLiteral("artwork-dark") : QStringLiteral("artwork-light"));
        // The mark takes a square of its size, and the tile's edge lies on the square's edge.
        QQuickItem* mark = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("mark"));
        EXPECT_EQ(mark->width(), 72);
        EXPECT_EQ(mark->height(), 72);
        const QImage shot = view.grabWindow();
        // The scene position is used directly as a pixel position in the grab, which holds at a
        // device pixel ratio of 1.
        const QPointF origin = mark->mapToScene(QPointF(0, 0));
        // Halfway down the mark the tile's edge is straight, so one pixel to the right of it is
        // tile and two to the left are backdrop. The colour limits are the same for light and
        // dark.
        const QColor tile = shot.pixelColor((origin + QPointF(1, 36)).toPoint());
        const QColor outside = shot.pixelColor((origin + QPointF(-2, 36)).toPoint());
        EXPECT_GT(tile.green(), 150);
        EXPECT_LT(tile.red(), 100);
        EXPECT_NE(outside, tile);
    }
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

} // namespace
