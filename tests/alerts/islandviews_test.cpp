/*
 * Drives the real island views through an IslandController on virtual time and checks the frame
 * and headline they end up with, saving screenshots along the way. An enqueued item starts when
 * the scheduler advances; the controller then works out a frame and the QML view animates its
 * outline towards it. That animation runs in real time, so each step has two waits: advance the
 * scheduler, then settle(). The tests set the screen before the first item, and the panel is
 * reached only after the scheduler has run. Theme, motion and defaults are shared by the process
 * and are put back between tests.
 */
#include "alerts/islandcontroller.h"
#include "alerts/islandpanel.h"
#include "alerts/salecardcanvas.h"
#include "alerts/salecardpainter.h"
#include "design/theme.h"
#include "islandfixtures.h"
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
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The QML modules are linked in statically, so their plugins must be imported here or the engine
// could not resolve them.
Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

using namespace std::chrono_literals;

namespace {

const QUrl rootView(QStringLiteral("qrc:/qt/qml/Pennyloft/Alerts/IslandRootView.qml"));

class IslandViews : public testing::Test {
protected:
    // The temporary home must be in place before the shared defaults are touched, so it is made
    // first and kept for the whole suite.
    static void SetUpTestSuite() {
        home = std::make_unique<TemporaryHome>();
        UserDefaults::standard().set("privacyMode", false);
    }
    static void TearDownTestSuite() { home.reset(); }

    // Returns the list itself, not a copy: the engine's own warnings are appended to what
    // `messages` gathers, and a test checks both with one look at its end.
    QStringList& qmlWarnings() { return messages.warnings(); }

    // Reduced motion is switched off before each test, so one that stopped early with it on cannot
    // change the next one's animations.
    IslandViews() {
        Motion::setReduced(false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                qmlWarnings().append(error.toString());
        });
    }
    // The theme and the defaults outlive the fixture, so a test that ends in dark, high contrast
    // or privacy mode would otherwise pass it on.
    ~IslandViews() override {
        Theme::instance()->setDark(false);
        Theme::instance()->setHighContrast(false);
        UserDefaults::standard().set("privacyMode", false);
    }

    // The usable area starts 24 below the top of the screen, which leaves a bar of 24. Without a
    // notch the island becomes a floating card.
    void useScreen(std::optional<QSize> notch) {
        screen = islandGeometry({0, 0, 1920, 1200}, {0, 24, 1920, 1176}, notch);
    }

    // Dereferences the controller's panel, so call it only after an item has been enqueued and the
    // scheduler advanced.
    IslandPanel& panel() { return *static_cast<IslandPanel*>(controller.panel()); }
    QQuickItem* root() { return panel().rootView(); }

    // Shows `item` and moves virtual time to `msecs`, then lets the views' own animations settle.
    void showAt(const IslandItem& item, qint64 msecs) {
        // The order matters: enqueueing alone shows nothing, advancing starts the item and brings
        // up the panel, and only then is there a root view to set a property on.
        controller.enqueue(item);
        scheduler.advance(std::chrono::milliseconds(msecs));
        root()->setProperty("composited", true);
        settle();
    }

    // Waits in real time until the view has caught up with the controller. The scheduler stands
    // still meanwhile, so the target frame does not move on by a timer.
    void settle() {
        const bool settled = QTest::qWaitFor(
            [&] {
                if (root()->property("outline").toRectF() != controller.islandFrame())
                    return false;
                // A headline still rolling would make screenshots differ from run to run, so each
                // revealed card must have finished its roll. Cards not yet revealed are not waited
                // for.
                for (SaleCardCanvas* card : root()->findChildren<SaleCardCanvas*>())
                    if (card->revealed() && card->rollProgress() < 1)
                        return false;
                return true;
            },
            5000);
        EXPECT_TRUE(settled);
        // The spy is set up before the update is requested, so the swap cannot be missed. The
        // result of the wait is ignored: without a swap the test goes on after two seconds.
        QSignalSpy swapped(&panel(), &QQuickWindow::frameSwapped);
        panel().update();
        swapped.wait(2000);
    }

    // The panel over the top of a desktop: a wallpaper, the top panel and, when there is one, the notch.
    void screenshot(const QString& name) {
        const QImage island = panel().grabWindow();
        // The canvas has the grabbed image's size in device pixels, so the bar and the notch, kept
        // in logical units, are multiplied by the pixel ratio before they are drawn.
        QImage shot(island.size(), QImage::Format_ARGB32);
        QPainter painter(&shot);
        QLinearGradient wallpaper(0, 0, shot.width(), shot.height());
        wallpaper.setColorAt(0, QColor("#5B7DB1"));
        wallpaper.setColorAt(1, QColor("#C6A0C8"));
        painter.fillRect(shot.rect(), wallpaper);
        const double bar = controller.geometry()->menuBarHeight * island.devicePixelRatio();
        painter.fillRect(QRectF(0, 0, shot.width(), bar),
                         Theme::instance()->dark() ? QColor("#202024") : QColor("#EDEDF0"));
        // The notch is centred: at ratio 1 a notch of 200 in a panel of 720 starts at (720 - 200)
        // / 2 = 260. The island is drawn last, over it.
        if (controller.geometry()->hasNotch) {
            const QSize notch = controller.geometry()->notchSize * island.devicePixelRatio();
            painter.fillRect(QRect((shot.width() - notch.width()) / 2, 0, notch.width(), notch.height()),
                             Qt::black);
        }
        painter.drawImage(0, 0, island);
        painter.end();
        EXPECT_TRUE(shot.save(screenshotDir() + "/island-" + name + ".png"));
    }

    static inline std::unique_ptr<TemporaryHome> home;
    // Declared before the engine, so the list still exists while the engine is destroyed and may
    // report through the handler.
    QmlMessages messages;
    CurrentLocale english{"en_US"};
    QQmlEngine engine;
    // A fixed start keeps times the same in each run; from here time moves only when a test
    // advances it.
    ManualScheduler scheduler{QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC)};
    std::optional<IslandGeometry> screen;
    // Last of the members, so it is destroyed first, while the engine and the scheduler it refers
    // to are still alive. The screen is read through a callback, which lets a test choose it after
    // construction.
    IslandController controller{scheduler, [this] { return screen; },
                                [this](IslandController& island) {
                                    return std::make_unique<IslandPanel>(engine, rootView, &island,
                                                                         islandPanelSize);
                                }};
};

TEST_F(IslandViews, NotchIslandCollapsedExpandedAndMilestone) {
    useScreen(QSize(200, 32));
    const IslandItem sale = fixtureIslandItem({fixtureIslandSale("Atlas", 1999)});
    controller.enqueue(sale);
    // Advancing by zero runs what is due now, which is enough to start the item but not to expand
    // it.
    scheduler.advance(0ms);
    root()->setProperty("composited", true);
    settle();
    // The panel is 720 wide, so 250 + 220 + 250 puts the island in the middle, reaching 10 past
    // each side of the 200 wide notch.
    EXPECT_EQ(root()->property("outline").toRectF(), QRectF(250, 0, 220, 32));
    screenshot("notch-collapsed");

    scheduler.advance(300ms);
    settle();
    // Still centred on 360: 142 + 436 / 2. The height grows from the notch's 32 to 120.
    EXPECT_EQ(root()->property("outline").toRectF(), QRectF(142, 0, 436, 120));
    const QList<SaleCardCanvas*> cards = root()->findChildren<SaleCardCanvas*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first()->headline(), "+$19.99");
    screenshot("notch-expanded");
    // Runs the first sale past its time, so that the milestone starts on a free island.
    scheduler.advance(5s);

    showAt(fixtureIslandItem({fixtureIslandSale("Atlas", 120000)}, Milestone{Milestone::Goal{"Rent paid"}}),
           300);
    EXPECT_EQ(root()->property("outline").toRectF().size(), QSizeF(476, 160));
    screenshot("notch-milestone");

    // The Share button shares, a click elsewhere on the island opens.
    QList<QString> calls;
    controller.actions().onShare = [&](const IslandItem&) { calls.append("share"); };
    controller.actions().onOpen = [&](const IslandItem&) { calls.append("open"); };
    // The pointer has to be seen hovering first; otherwise the later check that hovering was
    // cleared would prove nothing.
    QTest::mouseMove(&panel(), QPoint(360, 80));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.hovering(); }, 2000));
    QTest::mouseClick(&panel(), Qt::LeftButton, {}, QPoint(360, 80));
    // Below the card, at the right: the Share button.
    QTest::mouseClick(&panel(), Qt::LeftButton, {}, QPoint(360 + 210 - 50, 160 - 14 - 10));
    // Both clicks count, in this order. Opening does not take the card down at once, and with the
    // clock standing still it is there for the second click.
    EXPECT_EQ(calls, QList<QString>({"open", "share"}));
    EXPECT_FALSE(controller.hovering()) << "opening clears hovering";

    Theme::instance()->setHighContrast(true);
    settle();
    screenshot("notch-contrast");
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join("\n").toStdString();
}

TEST_F(IslandViews, FloatingCardLightDarkReversalMergedPrivacy) {
    useScreen(std::nullopt);
    struct Case {
        const char* name;
        IslandItem item;
        bool dark;
        bool privacy;
    };
    const Case cases[] = {
        {"floating-light", fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}), false, false},
        {"floating-dark", fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}), true, false},
        {"reversal", fixtureIslandItem({fixtureIslandSale("Atlas", -499, SaleKind::refund)}), false, false},
        {"merged",
         fixtureIslandItem({fixtureIslandSale("Atlas", 900), fixtureIslandSale("Beacon", 500),
                            fixtureIslandSale("Atlas", 900), fixtureIslandSale("Cosmo", 300),
                            fixtureIslandSale("Delta", 100)}),
         false, false},
        {"privacy", fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}), false, true},
        {"hostile-name", fixtureIslandItem({fixtureIslandSale("<b>x</b>", 1999)}), true, false},
    };
    // Each case runs a whole life on the same panel: shown, checked, photographed and sent away.
    // All of them expect one frame, so neither merged sales, privacy nor a name that looks like
    // markup may change the card's size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Theme::instance()->setDark(c.dark);
        UserDefaults::standard().set("privacyMode", c.privacy);
        showAt(c.item, 300);
        // The top is 8 below the bar of 24, and 170 + 380 + 170 fills the width of 720.
        EXPECT_EQ(root()->property("outline").toRectF(), QRectF(170, 32, 380, 88));
        screenshot(c.name);
        scheduler.advance(5s);
        settle();
        EXPECT_EQ(root()->property("outline").toRectF().top(), -108) << "back above the screen";
    }
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join("\n").toStdString();
}

TEST_F(IslandViews, ALongAmountFitsAndABatchOfFourIsOneCard) {
    useScreen(std::nullopt);
    // The amount is in hundredths, so 150,000,000 stands for 1,500,000 rupiah. The fixture's own
    // currency is replaced on the next line.
    IngestedSale rupiah = fixtureIslandSale("Atlas", 150'000'000);
    rupiah.appAmount = Money{150'000'000, "IDR"};
    rupiah.country = QStringLiteral("ID");
    showAt(fixtureIslandItem({rupiah}), 300);
    QList<SaleCardCanvas*> cards = root()->findChildren<SaleCardCanvas*>();
    ASSERT_EQ(cards.size(), 1);
    // ICU writes rupiah without decimals.
    const QString amount = QString::fromUtf8("+IDR\u00A01,500,000");
    EXPECT_EQ(cards.first()->headline(), amount);
    // Asks a painter of the same card for its fit at the canvas's real width and pixel ratio, as
    // the headline alone does not tell whether the text was cut.
    const SaleCardPainter::FittedHeadline drawn =
        SaleCardPainter(controller.card())
            .fitHeadline(cards.first()->width(), {}, panel().effectiveDevicePixelRatio());
    EXPECT_EQ(drawn.text, amount) << "drawn whole";
    EXPECT_LE(drawn.font.pixelSize(), 30);
    screenshot("long-amount");
    scheduler.advance(5s);
    settle();

    // A hundred times more no longer fits at full size: it shrinks, whole.
    rupiah.appAmount.minor *= 100;
    showAt(fixtureIslandItem({rupiah}), 300);
    cards = root()->findChildren<SaleCardCanvas*>();
    ASSERT_EQ(cards.size(), 1);
    const SaleCardPainter::FittedHeadline shrunk =
        SaleCardPainter(controller.card())
            .fitHeadline(cards.first()->width(), {}, panel().effectiveDevicePixelRatio());
    EXPECT_EQ(shrunk.text, QString::fromUtf8("+IDR\u00A0150,000,000"));
    EXPECT_LT(shrunk.font.pixelSize(), 30);
    // Shrinking has a floor: the size must stay from 18 up to, but not including, the full 30.
    EXPECT_GE(shrunk.font.pixelSize(), 18);
    screenshot("long-amount-shrunk");
    scheduler.advance(5s);
    settle();

    // Four sales stored in one batch reach an idle island in one turn.
    QList<IngestedSale> batch;
    // Four separate items are enqueued before the scheduler moves, so the island has not started
    // when the last one arrives and can take them as one.
    for (const char* app : {"Atlas", "Beacon", "Cosmo", "Delta"}) {
        batch.append(fixtureIslandSale(app, 1250));
        controller.enqueue(fixtureIslandItem({batch.last()}));
    }
    scheduler.advance(300ms);
    root()->setProperty("composited", true);
    settle();
    ASSERT_TRUE(controller.current());
    // The merged item keeps the sales in the order they came. Nothing is left queued, and the
    // headline is their sum, 4 × $12.50.
    EXPECT_EQ(controller.current()->sales, batch);
    EXPECT_TRUE(controller.queue().isEmpty());
    cards = root()->findChildren<SaleCardCanvas*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first()->headline(), "+$50.00");
    screenshot("merged-batch-of-four");
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join("\n").toStdString();
}

TEST_F(IslandViews, ReducedMotionFadesInPlace) {
    useScreen(std::nullopt);
    Motion::setReduced(true);
    showAt(fixtureIslandItem({fixtureIslandSale("Atlas", 1999)}), 0);
    // At time zero the card is already at its final top of 32: it does not slide in from above,
    // and 300 ms later it has not moved.
    EXPECT_EQ(root()->property("outline").toRectF().top(), 32);
    scheduler.advance(300ms);
    settle();
    EXPECT_EQ(root()->property("outline").toRectF().top(), 32);
    screenshot("floating-reduced-motion");
    Motion::setReduced(false);
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join("\n").toStdString();
}

} // namespace
