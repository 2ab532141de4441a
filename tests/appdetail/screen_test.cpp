/*
 * Drives the app detail screen in a real window over a store that the tests fill directly. Screen
 * opens the window, selects an app and waits until its figures have loaded; the helpers then find
 * items by object name, scroll them into view and click them. Tests read QML properties to check
 * the screen, and the store to check what a click changed. Work, drawing and animations finish
 * later than the call that starts them, so nearly every step is followed by a wait. Theme, reduced
 * motion and privacy mode are shared by the whole process and have to be put back after use.
 */
#include "app/shellfixture.h"

#include "design/motion.h"
#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"
#include "providers/sourcekeyaudit.h"
#include "support/animationframes.h"
#include "support/awayfrommidnight.h"
#include "support/virtualanimationclock.h"
#include "support/waitfortask.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives local time. Noon lies far from midnight on both sides, so a daylight-saving change cannot
// push the sale into a neighbouring day.
QDateTime daysAgo(int days, int hour = 12) {
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0));
}

// Returns a copy of what was inserted. A test that changes the copy has to pass it to
// context.update() before the store knows of it.
TrackedApp insertApp(StoreContext& context, const QString& name) {
    TrackedApp app{.id = QUuid::createUuid(),
                   .name = name,
                   .colorHex = QStringLiteral("#5E5CE6"),
                   .platformRaw = QStringLiteral("iOS"),
                   .createdAt = QDateTime::currentDateTimeUtc(),
                   .currencyCode = QStringLiteral("USD")};
    context.insert(app);
    return app;
}

// No key is stored with the source: keychainRef is a fresh random identifier. ageDays moves only
// the creation date back, not the last event. As with insertApp, later changes to the returned
// copy need an update.
Source insertSource(StoreContext& context, const TrackedApp& app, const char* provider, const char* mode,
                    int ageDays) {
    Source source{.id = QUuid::createUuid(),
                  .appID = app.id,
                  .providerRaw = provider,
                  .modeRaw = mode,
                  .keychainRef = QUuid::createUuid().toString(QUuid::WithoutBraces),
                  .statusRaw = QStringLiteral("connected"),
                  .createdAt = QDateTime::currentDateTimeUtc().addDays(-ageDays)};
    context.insert(source);
    return source;
}

// The amount goes in unchanged as both the original and the base amount, both in dollars, so no
// exchange rate plays a part. The caller gives the sign: a refund is passed as a negative number.
// The random id keeps two otherwise equal sales apart.
void insertSale(StoreContext& context, const TrackedApp& app, const char* provider, const char* kind,
                qint64 minor, const QDateTime& at, const char* product, const char* country) {
    context.insert(SaleEvent{.id = QUuid::createUuid().toString(QUuid::Id128),
                             .appID = app.id,
                             .providerRaw = provider,
                             .kindRaw = kind,
                             .amountMinor = minor,
                             .currency = QStringLiteral("USD"),
                             .amountBaseMinor = minor,
                             .baseCurrency = QStringLiteral("USD"),
                             .country = QString::fromLatin1(country),
                             .productName = QString::fromUtf8(product),
                             .environmentRaw = QStringLiteral("production"),
                             .occurredAt = at.toUTC(),
                             .receivedAt = at.toUTC()});
}

// Stripe and Paddle over months, an App Store source that forwards, a failing one with a hostile message.
TrackedApp fillStore(StoreContext& context) {
    TrackedApp app;
    // The app is captured by reference and filled inside the write, then returned after it. The
    // sources and sales below need its id, so it is inserted first.
    context.write([&] {
        app = insertApp(context, QStringLiteral("Orchard <b>Notes</b>"));
        Source stripe = insertSource(context, app, "stripe", "webhookAndAPI", 90);
        stripe.setStatus(SourceStatus::waiting());
        context.update(stripe);
        Source paddle = insertSource(context, app, "paddle", "webhookOnly", 60);
        paddle.isPrimary = true;
        paddle.lastEventAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
        setKeyAudit(paddle, KeyAudit::verifiedReadOnly({"read_transactions"}));
        context.update(paddle);
        Source apple = insertSource(context, app, "appStore", "webhookOnly", 30);
        apple.forwardURL = QStringLiteral("https://hooks.example.com/apple/notifications");
        context.update(apple);
        Source failing = insertSource(context, app, "lemonSqueezy", "apiOnly", 10);
        failing.setStatus(SourceStatus::error(QStringLiteral(
            "<b>x</b> The provider refused the key because it was revoked a while ago by someone")));
        context.update(failing);
        const char* products[] = {"Pro <i>yearly</i>", "Pro monthly", "Themes", "Sync",
                                  "Stickers",          "Tips",        "Fonts"};
        const char* countries[] = {"US", "DE", "GB", "FR", "JP", "RO"};
        // Gives 67 sales, on days 0, 3, 6 and so on up to 198. Odd days go to Paddle and even ones
        // to Stripe, and every third sale is a renewal. Day 3, for example, is a Paddle purchase
        // of 499 + 3 × 300 = 1399 for "Sync" from FR.
        for (int day = 0; day < 200; day += 3) {
            insertSale(context, app, day % 2 ? "paddle" : "stripe", day % 9 == 0 ? "renewal" : "purchase",
                       499 + (day % 7) * 300, daysAgo(day), products[day % 7], countries[day % 6]);
        }
        // These recent events fill the subscription figures: one new subscription plus one
        // converted trial less one cancellation is a net new of +1, and one of two trials
        // converted.
        insertSale(context, app, "stripe", "subscriptionStarted", 999, daysAgo(1), "Pro monthly", "US");
        insertSale(context, app, "stripe", "trialStarted", 0, daysAgo(2), "Pro monthly", "US");
        insertSale(context, app, "stripe", "trialStarted", 0, daysAgo(3), "Pro monthly", "US");
        insertSale(context, app, "stripe", "trialConverted", 999, daysAgo(1), "Pro monthly", "DE");
        insertSale(context, app, "paddle", "cancellation", 0, daysAgo(4), "Pro monthly", "GB");
        insertSale(context, app, "paddle", "refund", -499, daysAgo(5), "Themes", "FR");
    });
    return app;
}

// Searches both the object tree and the visual tree: delegates and stack pages have only a visual parent.
QObject* findNamed(QObject* root, const QString& name) {
    if (root->objectName() == name)
        return root;
    for (QObject* child : root->children())
        if (QObject* found = findNamed(child, name))
            return found;
    if (auto* item = qobject_cast<QQuickItem*>(root))
        for (QQuickItem* child : item->childItems())
            if (child->parent() != root)
                if (QObject* found = findNamed(child, name))
                    return found;
    return nullptr;
}

// Null means either that nothing has the name or that the object is of another type. Sheets and
// dialogs are looked up as find<QObject>, because a popup is not a QQuickItem and the default cast
// would turn it into null.
template <typename T = QQuickItem> T* find(QQuickWindow* window, const QString& name) {
    return qobject_cast<T*>(findNamed(window->contentItem(), name));
}

// Clicks the item's centre in window coordinates, so the item has to be scrolled into view first.
// The ASSERT leaves this helper only; the calling test carries on after the failure.
void click(QQuickWindow* window, QQuickItem* item) {
    ASSERT_TRUE(item);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Waits until the window has drawn what changed.
void drawn(QQuickWindow* window) {
    // The spy is set up before the update is requested, so the frame cannot be missed. update()
    // asks for a frame even if nothing changed; without it a still window might draw none and the
    // wait would run out.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    EXPECT_TRUE(swapped.wait(5000));
}

// Scrolls the screen so that the item's top lies near the top of the view.
void scrollTo(QQuickWindow* window, QQuickItem* item) {
    ASSERT_TRUE(item);
    // Climbs to the nearest enclosing flickable. Its class is private to Qt Quick, so it is
    // recognised by class name and used through its properties. An item outside a flickable is
    // left where it is.
    for (QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->inherits("QQuickFlickable")) {
            // Measured against the content item, the position does not depend on how far the view
            // is scrolled already.
            const QPointF inContent =
                item->mapToItem(parent->property("contentItem").value<QQuickItem*>(), QPointF());
            // The furthest the view can scroll. With content 2000 high in a view of 900 that is
            // 1100, so an item at 1500 ends at 1100 and not at 1476. Content shorter than the view
            // would give a negative end, which std::clamp must not get as its upper bound; hence
            // the max with 0.
            const double end = std::max(0.0, parent->property("contentHeight").toDouble() - parent->height());
            parent->setProperty("contentY", std::clamp(inContent.y() - 24, 0.0, end));
            break;
        }
    }
    drawn(window);
}

void scrollToAndClick(QQuickWindow* window, QQuickItem* item) {
    scrollTo(window, item);
    click(window, item);
}

// Events keep running while the condition is polled, for at most ten seconds. The condition is
// called repeatedly, so several callers also use it to fill a captured pointer. False means the
// time ran out.
bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 10'000);
}

// Opens the screen for one app. Both pointers stay null if the window does not open, and a
// constructor cannot use ASSERT, so each test checks `view` itself before going on. The items
// belong to the window, not to this struct.
struct Screen {
    explicit Screen(ShellFixture& f, const TrackedApp& app) {
        window = f.openMainWindow();
        if (!window)
            return;
        // Choosing the app in the sidebar is what brings up its detail page, so the view can be
        // looked for only after this.
        f.model->setSidebarAppID(app.id);
        EXPECT_TRUE(waitFor([&] { return find(window, "appDetailView") != nullptr; }));
        view = find(window, "appDetailView");
        // Its figures arrive from the screen's worker, and the page takes its full height with them.
        EXPECT_TRUE(waitFor([&] { return findNamed(view, "appDetailModel")->property("loaded").toBool(); }));
    }
    QQuickWindow* window = nullptr;
    QQuickItem* view = nullptr;
};

} // namespace

// Sets the light theme and turns privacy mode off both before and after each test, so that neither
// a test that stopped halfway nor one run earlier changes what the next one draws. Googletest
// builds a new fixture object per test, so the shell and its model start afresh.
class AppDetailScreen : public testing::Test {
protected:
    void SetUp() override {
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
    }
    void TearDown() override {
        // The live core registers with the relay as it starts; letting it finish keeps its pending keyring
        // reads from outliving the model.
        QSignalSpy relayChanged(f.model.get(), &AppModel::relayStateChanged);
        // The state is checked before waiting, since an existing connection sends no further
        // change. Each change is followed by up to ten more seconds; if none comes in that time
        // the loop ends without failing the test.
        while (f.model->relayState().state != RelayConnectionState::Case::connected &&
               relayChanged.wait(10'000)) {
        }
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
    }
    ShellFixture f{{.keyringBus = QDBusConnection::sessionBus()}};
};

TEST_F(AppDetailScreen, AnAppWithNothingYet) {
    StoreContext& context = f.model->store().mainContext();
    const TrackedApp app = insertApp(context, QStringLiteral("<b>x</b>"));
    Screen screen(f, app);
    ASSERT_TRUE(screen.view);
    EXPECT_TRUE(find(screen.window, "revenueEmpty")->isVisible());
    EXPECT_TRUE(find(screen.window, "noProviders")->isVisible());
    EXPECT_FALSE(find(screen.window, "appStatsSection")->isVisible());
    // The name's tags must arrive in the button's text as plain characters.
    EXPECT_EQ(find(screen.window, "deleteAppButton")->property("text").toString(), "Delete <b>x</b>…");
    saveScreenshot(screen.window, "appdetail-empty");

    // "Add provider" opens the wizard for this app at its provider step.
    scrollToAndClick(screen.window, find(screen.window, "addProviderButton"));
    QObject* sheet = nullptr;
    // The sheet does not exist until the button is clicked, so the condition looks it up anew on
    // each poll and keeps the pointer it finds.
    EXPECT_TRUE(
        waitFor([&] { return (sheet = find<QObject>(screen.window, "addProviderSheet")) != nullptr; }));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("appID").toString(), uuidText(app.id));
    EXPECT_EQ(sheet->property("flow").value<QObject*>()->property("step").toInt(), 1);
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// A tapped swatch's ring springs on while the last one's springs off: start, middle and end on virtual time,
// light, dark and with reduced motion.
TEST_F(AppDetailScreen, ASwatchRingSpringsOnFrameByFrame) {
    const TrackedApp app = insertApp(f.model->store().mainContext(), QStringLiteral("<b>x</b>"));
    Screen screen(f, app);
    ASSERT_TRUE(screen.view);
    // The border is a grouped property, an object of its own, so the width takes two reads. The
    // ring is searched for below its swatch because every swatch names its ring alike.
    const auto ringWidth = [&](const char* swatch) {
        QObject* ring = findNamed(find(screen.window, QStringLiteral("swatch-") + swatch), "swatchRing");
        return ring->property("border").value<QObject*>()->property("width").toDouble();
    };
    struct Look {
        bool dark;
        bool reduced;
        const char* name;
        const char* from;
        const char* to;
    };
    // The order matters: each look starts from the swatch on which the one before it ended. The
    // first starts from Indigo, the colour insertApp stores.
    for (const Look look : {Look{false, false, "appdetail-swatch-ring", "Indigo", "Blue"},
                            Look{true, false, "appdetail-swatch-ring-dark", "Blue", "Green"},
                            Look{false, true, "appdetail-swatch-ring-reduced", "Green", "Pink"}}) {
        SCOPED_TRACE(look.name);
        Theme::instance()->setDark(look.dark);
        Motion::setReduced(look.reduced);
        drawn(screen.window);
        // The old ring has to be at its full width of 2 before the tap, or the values at the start
        // would belong to an unfinished animation.
        ASSERT_EQ(ringWidth(look.from), 2);
        // The twelve swatches and the custom well, 24 points apart.
        const QRectF row =
            find(screen.window, "swatch-Indigo")->mapRectToScene(QRectF(-8, -6, 13 * 24 + 8, 28));
        VirtualAnimationClock animations;
        // Read after reduced motion has been set for this look, so the steps below match the
        // animation that is about to run.
        const int duration = Motion::instance()->snappy().duration;
        QQuickItem* tapped = find(screen.window, QStringLiteral("swatch-") + look.to);
        click(screen.window, tapped);
        // The colour comes back from the store, and the rings' animations start on the clock's next ticks.
        ASSERT_TRUE(waitFor([&] { return tapped->property("chosen").toBool(); }));
        for (int tick = 0; tick < 2; ++tick) {
            // Advancing by 0 gives the animations a tick without moving time, so they start but
            // stay at their beginning. The short wait lets pending events run between the ticks.
            animations.advance(0);
            QTest::qWait(20);
        }
        drawn(screen.window);
        // The start is checked with a small margin of 0.2 instead of exact widths.
        EXPECT_LT(ringWidth(look.to), 0.2);
        EXPECT_GT(ringWidth(look.from), 1.8);
        EXPECT_TRUE(saveAnimationFrame(*screen.window, look.name, "start", row, 3));
        // A quarter of the duration catches both rings in motion. The wide bounds, 0.1 to 1.9, ask
        // only that neither ring has stayed put or already arrived, not for a point on the curve.
        animations.advance(duration / 4);
        drawn(screen.window);
        EXPECT_GT(ringWidth(look.to), 0.1);
        EXPECT_LT(ringWidth(look.to), 1.9);
        EXPECT_GT(ringWidth(look.from), 0.1);
        EXPECT_LT(ringWidth(look.from), 1.9);
        EXPECT_TRUE(saveAnimationFrame(*screen.window, look.name, "middle", row, 3));
        // Together with the quarter above this makes one and a quarter durations, past the end, so
        // the widths can be compared exactly.
        animations.advance(duration);
        drawn(screen.window);
        EXPECT_EQ(ringWidth(look.to), 2);
        EXPECT_EQ(ringWidth(look.from), 0);
        EXPECT_TRUE(saveAnimationFrame(*screen.window, look.name, "end", row, 3));
    }
    // TearDown resets the theme and privacy mode but not reduced motion, so the test puts it back
    // itself.
    Motion::setReduced(false);
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST_F(AppDetailScreen, TwoProvidersOverMonthsInEveryLook) {
    const TrackedApp app = fillStore(f.model->store().mainContext());
    Screen screen(f, app);
    ASSERT_TRUE(screen.view);
    screen.window->resize(1280, 1150);
    // The window system may apply a resize later, so the layout is read only once the new height
    // has arrived.
    EXPECT_TRUE(waitFor([&] { return screen.window->height() == 1150; }));
    drawn(screen.window);
    EXPECT_TRUE(find(screen.window, "appStatsSection")->isVisible());
    EXPECT_EQ(find(screen.window, "revenueChart")->property("title").toString(), "Revenue by provider");
    EXPECT_EQ(find(screen.window, "revenueChartCanvas")->property("accessibilityLabel").toString(),
              "Revenue by provider, 30d")
        << "the chart announces its own name";
    // The seed has seven products and five are listed. Its sales of days 0 to 18 already cover all
    // seven, so the remainder shows within 30 days.
    EXPECT_EQ(find(screen.window, "productsMore")->property("text").toString(), "+ 2 more");
    // Scrolled to its end the screen keeps as much room below its last button as above its header.
    {
        QQuickItem* button = find(screen.window, "deleteAppButton");
        ASSERT_TRUE(button);
        QQuickItem* flickable = button->parentItem();
        while (flickable && !flickable->inherits("QQuickFlickable"))
            flickable = flickable->parentItem();
        ASSERT_TRUE(flickable);
        flickable->setProperty(
            "contentY", std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height()));
        drawn(screen.window);
        // The button's lower edge is mapped into the visible area of the flickable, not into its
        // content, so the difference is the gap the user sees below the button.
        const double below =
            flickable->height() - button->mapToItem(flickable, QPointF(0, button->height())).y();
        EXPECT_NEAR(below, 24, 1);
        saveScreenshot(screen.window, "appdetail-providers-end");
        flickable->setProperty("contentY", 0);
        drawn(screen.window);
    }
    saveScreenshot(screen.window, "appdetail-providers");
    scrollTo(screen.window, find(screen.window, "productsCard"));
    saveScreenshot(screen.window, "appdetail-providers-stats");
    scrollTo(screen.window, find(screen.window, "providersCard"));
    saveScreenshot(screen.window, "appdetail-providers-sources");

    // The period switch: all time counts the sales of every month of the window.
    auto* stats = find(screen.window, "salesTile");
    // Kept as text from before the switch. The seed has sales older than 30 days, so the count for
    // all time must differ.
    const QString thirtyDays =
        qobject_cast<QQuickItem*>(findNamed(stats, "statValue"))->property("text").toString();
    scrollToAndClick(screen.window, find(screen.window, "period-allTime"));
    // The choice must also be saved, not just shown.
    EXPECT_EQ(f.defaults.string("appStatsPeriod"), "allTime");
    EXPECT_NE(qobject_cast<QQuickItem*>(findNamed(stats, "statValue"))->property("text").toString(),
              thirtyDays);

    // The App Store source's forwarding button asks for its sheet, which opens with the stored address.
    // Waiting is orange; the provider's name is a headline and "Primary" semibold.
    QQuickItem* stripeRow = find(screen.window, "sourceRow-stripe");
    ASSERT_TRUE(stripeRow);
    EXPECT_EQ(findNamed(stripeRow, "sourceStatus")->property("color").value<QColor>(),
              Theme::instance()->warningText());
    EXPECT_EQ(findNamed(stripeRow, "providerName")->property("font").value<QFont>().weight(),
              QFont::DemiBold);
    QObject* primary = findNamed(find(screen.window, "sourceRow-paddle"), "primaryBadge");
    EXPECT_EQ(primary->property("font").value<QFont>().weight(), QFont::DemiBold);
    QQuickItem* appleRow = find(screen.window, "sourceRow-appStore");
    ASSERT_TRUE(appleRow);
    EXPECT_TRUE(findNamed(appleRow, "forwardingButton")->property("visible").toBool());
    // Raises the row's request by name instead of clicking, so this step does not depend on where
    // the button lies. That the button is visible was checked just before.
    QMetaObject::invokeMethod(appleRow, "forwardingRequested");
    QObject* sheet = nullptr;
    // The sheet can be found before it has finished opening, so `opened` is awaited as well; the
    // screenshot needs it fully open.
    EXPECT_TRUE(waitFor([&] {
        return (sheet = find<QObject>(screen.window, "forwardingSheet")) &&
               sheet->property("opened").toBool();
    }));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("production").toString(), "https://hooks.example.com/apple/notifications");
    saveScreenshot(screen.window, "appdetail-forwarding");
    QMetaObject::invokeMethod(sheet, "close");
    // Closing removes this sheet altogether, so its pointer must not be used from here on.
    EXPECT_TRUE(waitFor([&] { return find<QObject>(screen.window, "forwardingSheet") == nullptr; }));

    scrollTo(screen.window, find(screen.window, "appHeader"));
    // The custom well shows the app's colour, also after a swatch is tapped, whose ring springs on.
    QQuickItem* well = find(screen.window, "customColorWell");
    ASSERT_TRUE(well);
    EXPECT_EQ(well->property("color").value<QColor>(), QColor("#5E5CE6"));
    click(screen.window, find(screen.window, "swatch-Blue"));
    // The well follows the app's colour, so the tap has to travel through the app before it shows
    // here.
    EXPECT_TRUE(waitFor([&] { return well->property("color").value<QColor>() == QColor("#0A84FF"); }));
    QObject* ring = findNamed(find(screen.window, "swatch-Blue"), "swatchRing");
    // No virtual clock runs in this test, so the ring is simply given time to spring to its full
    // width.
    EXPECT_TRUE(waitFor(
        [&] { return ring->property("border").value<QObject*>()->property("width").toDouble() == 2; }));
    // Puts the first colour back, so the screenshots that follow show the app as it was seeded.
    click(screen.window, find(screen.window, "swatch-Indigo"));
    EXPECT_TRUE(waitFor([&] { return well->property("color").value<QColor>() == QColor("#5E5CE6"); }));
    UserDefaults::standard().set("privacyMode", true);
    drawn(screen.window);
    saveScreenshot(screen.window, "appdetail-privacy");
    scrollTo(screen.window, find(screen.window, "productsCard"));
    saveScreenshot(screen.window, "appdetail-privacy-stats");
    UserDefaults::standard().set("privacyMode", false);

    Theme::instance()->setDark(true);
    drawn(screen.window);
    saveScreenshot(screen.window, "appdetail-dark");
    Theme::instance()->setDark(false);

    screen.window->resize(720, 900);
    EXPECT_TRUE(waitFor([&] { return screen.window->width() == 720; }));
    scrollTo(screen.window, find(screen.window, "appHeader"));
    saveScreenshot(screen.window, "appdetail-narrow");
    // At this width every figure and caption stays inside its tile and the badge beside the title.
    scrollTo(screen.window, find(screen.window, "appStatsSection"));
    for (const char* name : {"salesTile", "averageSaleTile", "refundsTile", "countriesTile"}) {
        SCOPED_TRACE(name);
        auto* tile = find(screen.window, name);
        ASSERT_TRUE(tile);
        const QRectF bounds = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        for (const char* part : {"statTitle", "statValue", "statAmount"}) {
            auto* item = qobject_cast<QQuickItem*>(findNamed(tile, part));
            ASSERT_TRUE(item) << part;
            // A hidden part takes no room the user can see, so its bounds are not checked.
            if (!item->isVisible())
                continue;
            // A text item can be wider than its text, and a shortened text can report more than
            // its item shows; the smaller of the two is what is drawn. Within this loop the name
            // hides the drawn() helper.
            const double drawn = std::min(item->width(), item->property("contentWidth").toDouble());
            const QRectF text = item->mapRectToScene(QRectF(0, 0, drawn, item->height()));
            EXPECT_TRUE(bounds.contains(text)) << part;
        }
    }
    auto* title = find(screen.window, "subscriptionsTitle");
    auto* badge = find(screen.window, "netNewBadge");
    ASSERT_TRUE(title && badge && badge->isVisible());
    // Measures the title's text and not its item, which may reach further than the words and so
    // appear to touch the badge.
    const QRectF titleText =
        title->mapRectToScene(QRectF(0, 0, title->property("contentWidth").toDouble(), title->height()));
    EXPECT_FALSE(titleText.intersects(badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()))));
    saveScreenshot(screen.window, "appdetail-narrow-stats");
    // The providers' header and rows stay inside their card, which stays inside the screen: texts give way,
    // the key's badge and the buttons do not.
    QQuickItem* card = find(screen.window, "providersCard");
    scrollTo(screen.window, card);
    saveScreenshot(screen.window, "appdetail-narrow-providers");
    const auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // Taken once, in scene coordinates, after the scroll above. Nothing may scroll or resize until
    // the checks below are done, or the card's old bounds would be compared with new positions.
    const QRectF cardBounds = sceneRect(card);
    EXPECT_LE(cardBounds.right(), sceneRect(screen.view).right());
    // A failed ASSERT leaves only this lambda, so the remaining parts are still checked and
    // reported under their names.
    const auto expectInside = [&](QQuickItem* item, const char* name) {
        ASSERT_TRUE(item) << name;
        EXPECT_TRUE(cardBounds.contains(sceneRect(item))) << name;
    };
    expectInside(find(screen.window, "addProviderButton"), "addProviderButton");
    expectInside(find(screen.window, "providersTitle"), "providersTitle");
    for (const char* provider : {"stripe", "paddle", "appStore", "lemonSqueezy"}) {
        SCOPED_TRACE(provider);
        QQuickItem* row = find(screen.window, QStringLiteral("sourceRow-") + provider);
        ASSERT_TRUE(row);
        for (const char* part :
             {"providerName", "sourceStatus", "sourceMode", "sourceLastEvent", "sourceForwarding",
              "keyAuditBadge", "forwardingButton", "removeSourceButton"}) {
            auto* item = qobject_cast<QQuickItem*>(findNamed(row, part));
            // Rows differ in what they show, so a part that is missing or hidden is passed over
            // here.
            if (item && item->isVisible())
                expectInside(item, part);
        }
    }
    // The loop above would pass over a badge that had vanished at this width, so its presence is
    // checked separately.
    QObject* verified = findNamed(find(screen.window, "sourceRow-paddle"), "keyAuditBadge");
    EXPECT_TRUE(verified && verified->property("visible").toBool()) << "the verified key's badge stays";
    Theme::instance()->setDark(true);
    drawn(screen.window);
    saveScreenshot(screen.window, "appdetail-narrow-providers-dark");
    Theme::instance()->setDark(false);
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST_F(AppDetailScreen, NewSalesAndANewCurrencyRedrawTheFigures) {
    // The sale is made half a minute before now and read back as today's.
    const QDateTime now = nowAwayFromMidnight(std::chrono::minutes(1));
    StoreContext& context = f.model->store().mainContext();
    TrackedApp app = insertApp(context, QStringLiteral("Kite"));
    app.currencyIsManual = true; // so that the ingest leaves the dollars alone
    context.update(app);
    const Source stripe = insertSource(context, app, "stripe", "webhookOnly", 1);
    // The screen is open before the sale arrives, so the test covers the refresh of a page already
    // shown and not its first load.
    Screen screen(f, app);
    ASSERT_TRUE(screen.view);
    auto* detail = findNamed(screen.view, "appDetailModel");
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->property("hasSales").toBool());

    SaleEventDraft draft;
    draft.provider = ProviderKind::stripe;
    draft.providerEventID = QStringLiteral("evt_1");
    draft.kind = SaleKind::purchase;
    draft.amountMinor = 2500;
    draft.currency = QStringLiteral("EUR");
    draft.occurredAt = now.addSecs(-30);
    // Set up before the ingest, so the revision signal is counted whenever it comes.
    QSignalSpy revision(f.model.get(), &AppModel::salesRevisionChanged);
    EXPECT_TRUE(waitForTask(f.model->ingest({draft}, stripe.id, app.id, false)));
    EXPECT_FALSE(detail->property("hasSales").toBool()); // not before the revision
    ASSERT_TRUE(revision.wait(5000));
    EXPECT_TRUE(waitFor([&] { return detail->property("hasSales").toBool(); }));
    // Taken while the app still reports in dollars, for comparison with the same figure in euros.
    const QVariantList before = detail->property("kpis").toList();

    // Fixing the currency in the header's picker redraws every figure in it.
    click(screen.window, find(screen.window, "currencyPicker"));
    QQuickItem* euro = nullptr;
    // The option must exist and be visible before it can be clicked; the order of the && keeps
    // isVisible() from being called on null.
    EXPECT_TRUE(waitFor([&] { return (euro = find(screen.window, "option-EUR")) && euro->isVisible(); }));
    click(screen.window, euro);
    EXPECT_TRUE(waitFor([&] { return detail->property("currency").toString() == "EUR"; }));
    const QVariantList after = detail->property("kpis").toList();
    // The sale was made in euros, so once the app reports in euros the figure is exactly the 2500
    // of the draft, with no rate applied.
    EXPECT_EQ(after[0].toMap()["value"].toMap()["current"].toLongLong(), 2500);
    EXPECT_NE(before[0].toMap()["value"].toMap()["current"], after[0].toMap()["value"].toMap()["current"]);
    // Picking a currency by hand must leave it marked as manual.
    EXPECT_EQ(context.app(app.id)->currencyIsManual, true);
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST_F(AppDetailScreen, CancelKeepsAndConfirmDeletesTheAppWithItsGoalsAndSales) {
    StoreContext& context = f.model->store().mainContext();
    const TrackedApp app = insertApp(context, QStringLiteral("Kite"));
    insertSource(context, app, "stripe", "webhookOnly", 1);
    insertSale(context, app, "stripe", "purchase", 900, daysAgo(1), "Pro", "US");
    const RevenueGoal goal{.id = QUuid::createUuid(),
                           .appID = app.id,
                           .periodRaw = QStringLiteral("month"),
                           .targetMinor = 10000,
                           .currency = QStringLiteral("USD"),
                           .createdAt = QDateTime::currentDateTimeUtc()};
    context.insert(goal);
    // The overview is chosen before the app is opened; it is what the window returns to at the
    // end, once the app is gone.
    f.model->selectSidebarItem(SidebarItem::overview);
    Screen screen(f, app);
    ASSERT_TRUE(screen.view);

    // Closing either dialog without its action removes nothing.
    scrollToAndClick(screen.window, find(screen.window, "removeSourceButton"));
    EXPECT_TRUE(waitFor(
        [&] { return find<QObject>(screen.window, "removeSourceDialog")->property("opened").toBool(); }));
    click(screen.window, qobject_cast<QQuickItem*>(
                             findNamed(find<QObject>(screen.window, "removeSourceDialog"), "dialogCancel")));
    scrollToAndClick(screen.window, find(screen.window, "deleteAppButton"));
    // This pointer is used again for the second opening, which relies on the dialog being hidden,
    // not destroyed, when it closes.
    auto* dialog = find<QObject>(screen.window, "deleteAppDialog");
    EXPECT_TRUE(waitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), "Delete Kite?");
    QTest::keyClick(screen.window, Qt::Key_Escape);
    // Waits for `visible`, which stays true until a closing popup is gone from the screen, so that
    // the dialog cannot catch the next click.
    EXPECT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }));
    // Cancelling the first dialog must have kept the source, and Escape in the second the app and
    // its sale.
    EXPECT_TRUE(context.app(app.id));
    EXPECT_EQ(context.sources(app.id).size(), 1u);
    EXPECT_EQ(context.sales(app.id).size(), 1u);

    // Confirming removes the app, its goals and its sales, and the window falls back to its screen.
    scrollToAndClick(screen.window, find(screen.window, "deleteAppButton"));
    EXPECT_TRUE(waitFor([&] { return dialog->property("opened").toBool(); }));
    click(screen.window, qobject_cast<QQuickItem*>(findNamed(dialog, "dialogConfirm")));
    // While the keyring and the relay answer, a second press cannot start a second deletion.
    if (QQuickItem* button = find(screen.window, "deleteAppButton"); button && context.app(app.id))
        EXPECT_FALSE(button->isEnabled());
    // The page goes away when the deletion is through, so the store is read only after this wait.
    EXPECT_TRUE(waitFor([&] { return find(screen.window, "appDetailView") == nullptr; }));
    EXPECT_FALSE(context.app(app.id));
    EXPECT_TRUE(context.sales(app.id).empty());
    // Looks at the goals of every app, which works because this test inserted a single one.
    EXPECT_TRUE(context.goals().empty());
    EXPECT_TRUE(waitFor([&] { return find(screen.window, "overviewEmpty") != nullptr; }));
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}
