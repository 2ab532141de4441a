// The Apps screen loaded as the main window loads it, driven with the pointer and keys on the virtual
// display, its PNGs written to build/screenshots/.
#include "appsfixture.h"
#include "design/motion.h"
#include "design/theme.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>

// Static QML plugins are linked in only when something refers to them. Without these imports the
// Pennyloft modules would not be found when the view loads its QML.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppDetailPlugin)

namespace {

// Each test gets a fresh AppsFixture, and most then call show() to load the screen over it. The
// helpers below find items by object name in the live window, act on them through real pointer
// events, and read sheets and the page stack from the root object's properties. QML warnings
// collected on the way fail the test in TearDown.
class AppsScreen : public testing::Test {
protected:
    static void SetUpTestSuite() { warnings = std::make_unique<QmlWarnings>(); }
    static void TearDownTestSuite() { warnings.reset(); }

    // Motion and Theme are shared by the whole process, so what one test leaves set would reach
    // the next. AGridOfSix, for instance, ends with reduced motion switched on.
    void SetUp() override {
        warnings->clear();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        fixture = std::make_unique<AppsFixture>();
        fixture->defaults.set("privacyMode", false);
        // With no stored layout the screen falls back to the grid, which the tests that look for
        // cards straight after show() depend on.
        fixture->defaults.remove(QStringLiteral("appsLayout"));
    }

    void TearDown() override {
        // The warnings are judged while the view is still alive, so messages from its destruction
        // are not held against this test. SetUp clears those before the next one.
        EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
        // The view goes before the fixture because its root object holds a plain pointer to the
        // model the fixture owns.
        view.reset();
        fixture.reset();
        Theme::instance()->setDark(false);
        fixture = nullptr;
    }

    // Loads the screen into a new window and returns its root object, or null after recording the
    // load errors, so callers assert on the result. A second call in one test replaces the earlier
    // window. Data and defaults set before the call are what the screen sees at load; later
    // changes have to reach it while it runs.
    QQuickItem* show(QSize size = {1100, 760}) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        warnings->watch(*view->engine());
        // Import path, warning watch and initial properties must all be in place before
        // setSource(), which creates the root object. Set later, appModel would be absent while
        // the first bindings run.
        view->setInitialProperties({{"appModel", QVariant::fromValue<QObject*>(fixture->model.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setColor(Theme::instance()->background());
        view->resize(size);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Apps/AppsListView.qml")));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        if (!view->rootObject())
            return nullptr;
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settleFrames();
        return view->rootObject();
    }

    // Waits a fixed time with the event loop running, so timers, animations and rendering go on; a
    // plain sleep would freeze them. Where the end of a change can be observed, the tests poll for
    // it instead.
    void settleFrames(int msecs = 400) {
        AppsFixture::settle();
        QTest::qWait(msecs);
    }

    void screenshot(const QString& name) {
        const QString dir = screenshotDir();
        // The theme may have changed since show(), and the window's own colour is not bound to it,
        // so it is set again before the picture is taken.
        view->setColor(Theme::instance()->background());
        settleFrames(100);
        const QImage image = view->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    // The index counts from zero among the visible items of that name. Too few matches record a
    // failure and give null, which click() turns into a failure of its own instead of a crash.
    QQuickItem* item(const char* name, int which = 0) {
        const QList<QQuickItem*> found = visibleNamed(view->contentItem(), QString::fromLatin1(name));
        EXPECT_GT(found.size(), which) << name;
        return found.size() > which ? found[which] : nullptr;
    }

    // Clicks the centre of the target as it lies now, so the item must already be in place. A null
    // target ends only this helper, not the calling test.
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(view.get(), button, Qt::NoModifier, centreOf(target));
        settleFrames(300);
        // Until a push or pop has slid into place.
        QTRY_VERIFY(!view->rootObject()->property("stack").value<QObject*>()->property("busy").toBool());
    }

    // The root object keeps the open sheet in a property of the given name, and null there means
    // that no such sheet is open.
    QObject* sheet(const char* property) { return view->rootObject()->property(property).value<QObject*>(); }
    int sheetCount() {
        // Menus and tooltips are popups too; having a "flow" property is what tells a sheet from
        // them. Counting the objects, rather than reading the two properties, also reveals a
        // second sheet that no property points to.
        int count = 0;
        for (QObject* child : view->rootObject()->findChildren<QObject*>())
            count += child->inherits("QQuickPopup") && child->property("flow").isValid() ? 1 : 0;
        return count;
    }
    // The sheet is cancelled by method name, as its type is known only to QML. The property is
    // then polled until it is null, so a following click does not land on a sheet that is still
    // closing.
    void cancelSheet(const char* property) {
        QObject* open = sheet(property);
        ASSERT_NE(open, nullptr) << property;
        QMetaObject::invokeMethod(open, "cancel");
        QTRY_VERIFY(sheet(property) == nullptr);
        settleFrames(200);
    }
    // The open add-provider sheet's wizard starts at the provider step for this app.
    void expectProviderSheetFor(const TrackedApp& app) {
        QObject* open = sheet("addProviderSheet");
        ASSERT_NE(open, nullptr);
        QObject* flow = open->property("flow").value<QObject*>();
        ASSERT_NE(flow, nullptr);
        EXPECT_TRUE(flow->property("addingToExistingApp").toBool());
        EXPECT_EQ(flow->property("step").toInt(), 1);
        EXPECT_EQ(flow->property("trackedAppID").toString(), uuidText(app.id));
        // The sheet is closed here as well, so callers can go straight on to the next way of
        // opening it.
        cancelSheet("addProviderSheet");
    }

    // The root page counts, so 1 means that nothing is pushed and 2 that one page lies above the
    // root.
    int stackDepth() {
        return view->rootObject()->property("stack").value<QObject*>()->property("depth").toInt();
    }
    // A page without an appID property yields an empty string, because an invalid QVariant
    // converts to one.
    QString topAppID() {
        QObject* top = view->rootObject()
                           ->property("stack")
                           .value<QObject*>()
                           ->property("currentItem")
                           .value<QObject*>();
        return top ? top->property("appID").toString() : QString();
    }

    // Six apps with figures; one named with markup, one with a source in error, one with three providers.
    std::vector<TrackedApp> sixApps() {
        const char* names[] = {"Kite", "Owl Notes", "<b>x</b>", "Tally", "Drift Photo Studio", "Moss"};
        const char* colours[] = {"#5E5CE6", "#30D158", "#FF9F0A", "#0A84FF", "#BF5AF2", "#AC8E68"};
        std::vector<TrackedApp> apps;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        fixture->context().write([&] {
            for (int i = 0; i < 6; ++i) {
                const TrackedApp app = fixture->addApp(QString::fromLatin1(names[i]), i, colours[i]);
                apps.push_back(app);
                // Odd positions get paddle and even ones stripe. Only position 1, "Owl Notes", is
                // in error, which is why the grid test expects exactly one attention mark.
                fixture->addSource(app, i % 2 ? "paddle" : "stripe", i == 1 ? "error" : "connected");
                // "Drift Photo Studio" ends up with three sources, one of them primary. Its card
                // is the one whose logos do not fit in full at the normal width.
                if (i == 4) {
                    fixture->addSource(app, "appStore", "connected", true);
                    fixture->addSource(app, "lemonSqueezy", "waiting");
                }
                // The amounts vary without chance, so the figures repeat from run to run. For
                // position 1 on day 3, (3 * 4) % 11 is 1, giving 199 + 97 + 150 = 446. The
                // multipliers run from 3 to 8, none divisible by 11, so each app cycles through
                // eleven different steps. The extra 150 * i applies only to days 1 to 29, which
                // lifts the recent sales above the older ones for all but the first app.
                for (int day = 1; day < 58; ++day)
                    fixture->addSale(app, 199 + 97 * ((day * (i + 3)) % 11) + (day < 30 ? 150 * i : 0), "USD",
                                     now.addDays(-day).addSecs(-3600));
            }
            // Sales 400 days back lie far outside the recent days and so raise only the totals.
            // This one takes "Moss" past 1000 in whole units; the next gives "Drift Photo Studio"
            // a total long enough to overflow a narrow card, and needs a 64-bit amount.
            fixture->addSale(apps[5], 123456, "USD", now.addDays(-400));
            fixture->addSale(apps[4], 9'876'543'210'000'000, "USD", now.addDays(-400));
        });
        fixture->bumpSalesRevision();
        return apps;
    }

    static inline std::unique_ptr<QmlWarnings> warnings;
    // Members are destroyed in reverse order, so the view, declared after the fixture, would also
    // go first without TearDown.
    std::unique_ptr<AppsFixture> fixture;
    std::unique_ptr<QQuickView> view;
};

TEST_F(AppsScreen, EmptyInBothLayoutsAndBothAddButtonsOpenOneSheet) {
    for (const char* layout : {"grid", "list"}) {
        SCOPED_TRACE(layout);
        // Stored before show(), so the screen comes up in this layout rather than switching to it.
        // Each pass builds its own window.
        fixture->defaults.set(QStringLiteral("appsLayout"), QString::fromLatin1(layout));
        ASSERT_NE(show(), nullptr);
        ASSERT_NE(item("appsEmpty"), nullptr);
        EXPECT_NE(item("layoutPicker"), nullptr);
        screenshot(QStringLiteral("apps-empty-") + layout);

        // The button in the empty state is found by type, taking the last visible one. If there is
        // none, action stays null and click() reports it.
        QQuickItem* action = nullptr;
        for (QQuickItem* candidate : allItems(item("appsEmpty")))
            if (candidate->inherits("QQuickAbstractButton") && candidate->isVisible())
                action = candidate;
        click(action);
        EXPECT_NE(sheet("addAppSheet"), nullptr);
        if (std::string(layout) == "grid")
            screenshot(QStringLiteral("apps-add-app-sheet"));
        cancelSheet("addAppSheet");
        click(item("addAppButton"));
        EXPECT_NE(sheet("addAppSheet"), nullptr);
        // The first sheet was cancelled before this button was clicked, so a count of 1 shows both
        // that the old one is gone and that the button opened no duplicate.
        EXPECT_EQ(sheetCount(), 1);
        cancelSheet("addAppSheet");
    }
}

TEST_F(AppsScreen, APendingRequestOpensOneSheet) {
    const TrackedApp kite = fixture->addApp("Kite", 0);
    // Raised before the screen exists, so no change signal can reach it: the screen has to read
    // the flag at load, and lowers it once it has taken the request.
    fixture->model->setPendingAddApp(true);
    ASSERT_NE(show(), nullptr);
    EXPECT_FALSE(fixture->model->pendingAddApp());
    EXPECT_NE(sheet("addAppSheet"), nullptr);

    // Now the flag is raised while the add-app sheet is open. The request is still consumed, but
    // it is met by the sheet already there.
    fixture->model->setPendingAddApp(true);
    settleFrames(200);
    EXPECT_FALSE(fixture->model->pendingAddApp());
    EXPECT_EQ(sheetCount(), 1);
    cancelSheet("addAppSheet");

    // A request that meets the add-provider sheet waits for it to close.
    click(item("addProviderButton"));
    ASSERT_NE(sheet("addProviderSheet"), nullptr);
    fixture->model->setPendingAddApp(true);
    settleFrames(200);
    // The flag is lowered although no add-app sheet has opened yet, so from here on the screen
    // itself has to remember the request.
    EXPECT_FALSE(fixture->model->pendingAddApp());
    EXPECT_EQ(sheet("addAppSheet"), nullptr);
    EXPECT_EQ(sheetCount(), 1);
    // This helper ends by cancelling the provider sheet, and that closing lets the waiting add-app
    // sheet open for the next check.
    expectProviderSheetFor(kite);
    EXPECT_NE(sheet("addAppSheet"), nullptr);
    EXPECT_EQ(sheetCount(), 1);
    cancelSheet("addAppSheet");
}

// One window is taken through hover, dark, privacy, narrow and wide states in turn. Most states
// are undone before the next begins, so a new step should restore what it changes or the later
// pictures will show it.
TEST_F(AppsScreen, AGridOfSix) {
    const std::vector<TrackedApp> apps = sixApps();
    ASSERT_NE(show(), nullptr);
    const QList<QQuickItem*> cards = visibleNamed(view->contentItem(), "appCard");
    ASSERT_EQ(cards.size(), 6);
    EXPECT_EQ(visibleNamed(view->contentItem(), "attentionMark").size(), 1);
    EXPECT_EQ(visibleNamed(view->contentItem(), "fullLogos").size(), 5)
        << "three providers do not fit a third";
    screenshot("apps-grid");

    QTest::mouseMove(view.get(), centreOf(cards[2]));
    // Polled rather than read once, because the border may still be fading in.
    QTRY_COMPARE_WITH_TIMEOUT(visibleNamed(cards[2], "hoverBorder").value(0)->opacity(), 0.55, 2000);
    // Position 2 is the app named with markup. Resting the pointer on its button for 900 ms gives
    // the tooltip time to appear, so that the search below meets the name there too.
    QTest::mouseMove(view.get(), centreOf(item("addProviderButton", 2)));
    settleFrames(900);
    screenshot("apps-grid-hovered");
    // Names are shown as they are, also in the add-provider button's tooltip.
    int marked = 0;
    for (QQuickItem* candidate : allItems(view->contentItem())) {
        const QString text = candidate->property("text").toString();
        if (!text.contains(QLatin1String("<b>")))
            continue;
        ++marked;
        // 0 is Text.PlainText. Under automatic detection "<b>x</b>" would be drawn as a bold x.
        // Items with a text but no textFormat property still add to the count, though their format
        // cannot be checked.
        if (candidate->property("textFormat").isValid())
            EXPECT_EQ(candidate->property("textFormat").toInt(), 0) << text.toStdString();
    }
    EXPECT_GE(marked, 2) << "the name and the tooltip";
    // Position 5 is "Moss", whose old sale of 123456 puts its total above the limit for decimals.
    QQuickItem* total = item("totalAmount", 5);
    ASSERT_NE(total, nullptr);
    EXPECT_FALSE(total->property("text").toString().contains(u'.')) << "from 1000 up, whole units";

    // The pointer is parked in the corner so that neither hover border nor tooltip gets into the
    // following pictures.
    QTest::mouseMove(view.get(), QPoint(2, 2));
    settleFrames(300);

    Theme::instance()->setDark(true);
    settleFrames();
    screenshot("apps-grid-dark");
    Theme::instance()->setDark(false);

    // Switched while the screen is open, so the amounts must react without a reload. Only the
    // digits go; the sparkline and the change badge stay on all six cards.
    fixture->defaults.set("privacyMode", true);
    settleFrames();
    for (QQuickItem* amount : visibleNamed(view->contentItem(), "totalAmount"))
        EXPECT_FALSE(amount->property("text").toString().contains(QRegularExpression("[0-9]")));
    EXPECT_EQ(visibleNamed(view->contentItem(), "sparkline").size(), 6);
    EXPECT_EQ(visibleNamed(view->contentItem(), "changeBadge").size(), 6);
    screenshot("apps-grid-privacy");
    fixture->defaults.set("privacyMode", false);

    // Narrow cells: the provider names drop out and the amounts shrink to fit.
    view->resize(600, 760);
    settleFrames();
    EXPECT_GE(visibleNamed(view->contentItem(), "compactLogos").size(), 1);
    // The long total fits its line, shrunk, but to no less than 60 % of its size.
    QQuickItem* longTotal = item("totalAmount", 4);
    ASSERT_NE(longTotal, nullptr);
    // Half a pixel is allowed for rounding in the text layout. The next check, that the natural
    // width exceeds the line, proves the text really had to shrink and was not simply short.
    EXPECT_LE(longTotal->property("contentWidth").toReal(), longTotal->width() + 0.5);
    EXPECT_GT(longTotal->implicitWidth(), longTotal->width());
    // The product is cut to a whole number as pixel sizes are: a 22-pixel font gives 13.2, so a
    // minimum of 13 passes.
    EXPECT_GE(longTotal->property("minimumPixelSize").toInt(),
              int(longTotal->property("font").value<QFont>().pixelSize() * 0.6));
    screenshot("apps-grid-narrow");

    Motion::setReduced(true);
    view->resize(1400, 760);
    settleFrames();
    screenshot("apps-grid-wide-reduced-motion");
}

TEST_F(AppsScreen, CardsOpenOnTheScreensOwnStack) {
    const std::vector<TrackedApp> apps = sixApps();
    ASSERT_NE(show(), nullptr);
    click(visibleNamed(view->contentItem(), "appCard").value(0));
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(topAppID().toStdString(), uuidText(apps[0].id).toStdString());
    EXPECT_NE(item("appDestination"), nullptr);
    click(item("backButton"));
    EXPECT_EQ(stackDepth(), 1);

    // The menu's "Open" shows that app alone above the root, also when another app is pushed (the menu
    // closes with the root page, so the second opening goes straight to what the item calls).
    click(visibleNamed(view->contentItem(), "appCard").value(1), Qt::RightButton);
    click(item("openItem"));
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(topAppID().toStdString(), uuidText(apps[1].id).toStdString());
    // Called by name while another app's page is on top. A depth that stays at 2 shows the page
    // was replaced, not stacked; a second push would give 3.
    QMetaObject::invokeMethod(view->rootObject(), "open", Q_ARG(QString, uuidText(apps[0].id)));
    settleFrames();
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(topAppID().toStdString(), uuidText(apps[0].id).toStdString());

    // A pushed app that is deleted shows an empty page.
    fixture->context().removeApp(apps[0].id);
    settleFrames();
    EXPECT_EQ(visibleNamed(view->contentItem(), "appDestination").size(), 0);
}

TEST_F(AppsScreen, TheButtonAndBothMenusAddAProvider) {
    const std::vector<TrackedApp> apps = sixApps();
    ASSERT_NE(show(), nullptr);
    // A position other than the first shows that the button passes on its own app and not just the
    // first in the list.
    click(item("addProviderButton", 3));
    expectProviderSheetFor(apps[3]);

    click(visibleNamed(view->contentItem(), "appCard").value(1), Qt::RightButton);
    click(item("addProviderItem"));
    expectProviderSheetFor(apps[1]);

    click(item("listButton"));
    // Clicking the layout button must also store the choice, as that is what a later start reads.
    // The test then goes on in the list within the same window.
    EXPECT_EQ(fixture->defaults.string("appsLayout").value_or(QString()), QStringLiteral("list"));
    click(item("appRow", 4), Qt::RightButton);
    screenshot("apps-list-context-menu");
    click(item("addProviderItem"));
    expectProviderSheetFor(apps[4]);

    // The Menu key opens it on the focused row.
    item("appRow", 2)->parentItem()->forceActiveFocus();
    // The key goes to the item with focus, here the row's delegate, and carries no pointer
    // position. The sheet must therefore be for position 2, although the pointer was last used
    // elsewhere.
    QTest::keyClick(view.get(), Qt::Key_Menu);
    settleFrames();
    click(item("addProviderItem"));
    expectProviderSheetFor(apps[2]);
}

TEST_F(AppsScreen, TheListIsKeptAndReorderedByDragging) {
    const std::vector<TrackedApp> apps = sixApps();
    fixture->defaults.set(QStringLiteral("appsLayout"), QStringLiteral("list"));
    ASSERT_NE(show(), nullptr);
    ASSERT_NE(item("appsList"), nullptr);
    EXPECT_EQ(visibleNamed(view->contentItem(), "appsGrid").size(), 0);
    screenshot("apps-list");
    Theme::instance()->setDark(true);
    settleFrames();
    screenshot("apps-list-dark");
    Theme::instance()->setDark(false);

    // Both points are taken before the press, since rows may shift as soon as the drag begins.
    const QPoint from = centreOf(item("appRow", 4));
    const QPoint to = centreOf(item("appRow", 1));
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
    // The pointer travels in small timed steps so that the drag is recognised and the rows can
    // react on the way. Multiplying before dividing keeps rounding errors from adding up: over a
    // distance of -180 pixels step 1 is at -9, and step 20 is exactly the target.
    for (int step = 1; step <= 20; ++step) {
        QTest::mouseMove(view.get(), from + (to - from) * step / 20);
        QTest::qWait(15);
    }
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
    settleFrames();

    QStringList order;
    // After the drop the stored indexes must run from 0 without gaps or repeats, in the order in
    // which apps() returns the apps.
    qint64 expected = 0;
    for (const TrackedApp& app : fixture->context().apps()) {
        order.append(app.name);
        EXPECT_EQ(app.sortIndex, expected++);
    }
    // The fifth row has taken second place, and the three it passed have each moved down by one.
    EXPECT_EQ(order, (QStringList{"Kite", "Drift Photo Studio", "Owl Notes", "<b>x</b>", "Tally", "Moss"}));
    EXPECT_EQ(stackDepth(), 1) << "a drag is no click";
}

// Forty apps in the list at the main window's smallest detail area: rows side by side without overlap, a
// touchpad or a wheel scrolls it and a sideways turn does not, and the first row dragged to the bottom edge
// scrolls the list until it can be dropped on the last.
TEST_F(AppsScreen, FortyAppsScrollAndTheFirstRowDragsPastTheVisibleOnesToTheLast) {
    fixture->context().write([&] {
        // The number is padded to two digits, so i = 0 gives "App 01" and i = 39 gives "App 40".
        for (int i = 0; i < 40; ++i)
            fixture->addApp(QStringLiteral("App %1").arg(i + 1, 2, 10, QLatin1Char('0')), i);
    });
    fixture->defaults.set(QStringLiteral("appsLayout"), QStringLiteral("list"));
    ASSERT_NE(show({640, 600}), nullptr);
    QQuickItem* list = item("appsList");
    ASSERT_NE(list, nullptr);
    // The rows by their place in the list.
    const auto rows = [&] {
        QList<QQuickItem*> found = visibleNamed(view->contentItem(), QStringLiteral("appRow"));
        // The index belongs to the delegate, which is the row's parent. The rows are looked up
        // afresh on each call, so no pointer is kept across a scroll or a reorder.
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->parentItem()->property("index").toInt() < b->parentItem()->property("index").toInt();
        });
        return found;
    };
    // On a loaded machine the list may still be making its last rows after the first frames.
    for (QDeadlineTimer deadline(5000); rows().size() < 40 && !deadline.hasExpired();)
        QTest::qWait(20);
    ASSERT_EQ(rows().size(), 40);
    for (int i = 1; i < 40; ++i) {
        // Both rectangles are mapped to scene coordinates, as each row's own start at 0. Half a
        // pixel of overlap is tolerated for fractional positions.
        const QRectF above =
            rows()[i - 1]->mapRectToScene(QRectF(0, 0, rows()[i - 1]->width(), rows()[i - 1]->height()));
        const QRectF below = rows()[i]->mapRectToScene(QRectF(0, 0, rows()[i]->width(), rows()[i]->height()));
        EXPECT_LE(above.bottom(), below.top() + 0.5) << i;
    }
    screenshot("apps-list-forty-smallest");

    // Builds the event by hand so that pixel and angle deltas can be set separately. A touchpad
    // reports pixels; a plain wheel reports only angles, in eighths of a degree, so one notch of
    // 15 degrees is 120.
    const auto wheel = [&](QPoint pixels, QPoint angle) {
        const QPointF at = QPointF(centreOf(list));
        QWheelEvent event(at, view->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(view.get(), &event);
        settleFrames(50);
    };
    const double top = list->property("contentY").toDouble();
    wheel({0, 0}, {120, 0});
    EXPECT_EQ(list->property("contentY").toDouble(), top) << "a sideways turn";
    // A negative delta scrolls down, so contentY grows by 30. The exact match shows that the pixel
    // value is used when both are given.
    wheel({0, -30}, {0, -30});
    EXPECT_EQ(list->property("contentY").toDouble(), top + 30) << "the touchpad's own pixels";
    // The list stands only 30 pixels below its top, and a notch up must stop there, so the check
    // does not need to know how far a notch goes.
    wheel({0, 0}, {0, 120});
    EXPECT_EQ(list->property("contentY").toDouble(), top) << "a wheel notch back up";

    const QPoint from = centreOf(rows().first());
    // Twelve pixels above the window's bottom: still inside the window, but near enough to the
    // edge for the list to start scrolling by itself.
    const QPoint edge(from.x(), view->height() - 12);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 20; ++step) {
        QTest::mouseMove(view.get(), from + (edge - from) * step / 20);
        QTest::qWait(15);
    }
    // Held at the edge, the list scrolls to its end.
    const double end = list->property("highestY").toDouble();
    // No further pointer events are sent during this wait, so the scrolling has to carry on while
    // the pointer rests.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("contentY").toDouble() >= end; }, 10000));
    // The last row's position is read only now, because scrolling has just brought it into the
    // window. Two moves follow, so the drag sees the pointer travel to the row before the release.
    const QPoint last = centreOf(rows().last());
    QTest::mouseMove(view.get(), QPoint(from.x(), (edge.y() + last.y()) / 2));
    QTest::qWait(15);
    QTest::mouseMove(view.get(), QPoint(from.x(), last.y()));
    QTest::qWait(15);
    screenshot("apps-list-forty-dragging");
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), last.y()));
    settleFrames();

    QStringList order;
    for (const TrackedApp& app : fixture->context().apps())
        order.append(app.name);
    // Sorting by the stored index makes the check independent of the order in which apps() returns
    // them. Looking an app up by name works because the forty names are unique.
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        const auto apps = fixture->context().apps();
        const auto index = [&](const QString& name) {
            return std::find_if(apps.begin(), apps.end(), [&](const TrackedApp& t) { return t.name == name; })
                ->sortIndex;
        };
        return index(a) < index(b);
    });
    // Moving the first app to the end lets "App 02" rise to the top.
    EXPECT_EQ(order.first(), "App 02");
    EXPECT_EQ(order.last(), "App 01");
    screenshot("apps-list-forty-dropped");
}

// The card and the row by themselves: figures only with a summary, whole units from 1000 up, masked in
// privacy mode.
TEST_F(AppsScreen, CardsAndRowsWithAndWithoutASummary) {
    // This test makes its own engine instead of calling show(), so it has to add the import path
    // and the warning watch itself. The fixture is still needed for the privacy setting.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    warnings->watch(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Pennyloft.Apps
Column {
    width: 520
    property var summary: ({currency: "usd", total: 123456, last30: 99999, change: 0.25,
                            sparkline: [1, 2, 3], comparison: [1, 1, 2], slots: 30})
    AppGridCard { objectName: "bare"; width: 320; name: "Kite" }
    AppGridCard { objectName: "full"; width: 320; name: "Kite"; summary: parent.summary }
    AppListRow { objectName: "bareRow"; width: 520; name: "Kite" }
    AppListRow { objectName: "fullRow"; width: 520; name: "Kite"; summary: parent.summary }
}
)",
                      QUrl());
    // Declared after the engine and the component, so the objects are destroyed before the engine
    // they run in.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    const auto child = [&](const char* parent, const char* name) {
        QQuickItem* holder = root->findChild<QQuickItem*>(QString::fromLatin1(parent));
        return holder ? holder->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    };
    EXPECT_FALSE(child("bare", "totalBlock")->isVisible());
    EXPECT_FALSE(child("bare", "last30Block")->isVisible());
    // The hidden blocks must also give up their space, which makes the card without a summary
    // shorter.
    EXPECT_LT(root->findChild<QQuickItem*>("bare")->implicitHeight(),
              root->findChild<QQuickItem*>("full")->implicitHeight());
    EXPECT_FALSE(child("bareRow", "last30Column")->isVisible());
    EXPECT_FALSE(child("bareRow", "totalColumn")->isVisible());
    EXPECT_TRUE(child("fullRow", "totalColumn")->isVisible());

    // Amounts are in cents. 123456 is 1,234.56, which rounds to $1,235 without decimals, while
    // 99999 is 999.99, just below the limit, and keeps its cents.
    EXPECT_EQ(child("full", "totalAmount")->property("text").toString(), QStringLiteral("$1,235"));
    EXPECT_EQ(child("full", "last30Amount")->property("text").toString(), QStringLiteral("$999.99"));
    EXPECT_EQ(child("fullRow", "totalAmount")->property("text").toString(), QStringLiteral("$1,235"));

    fixture->defaults.set("privacyMode", true);
    AppsFixture::settle();
    for (const char* holder : {"full", "fullRow"})
        for (const char* amount : {"totalAmount", "last30Amount"})
            EXPECT_FALSE(
                child(holder, amount)->property("text").toString().contains(QRegularExpression("[0-9]")))
                << holder << " " << amount;
    // The change is a proportion and not an amount, so the badge keeps its value in privacy mode.
    EXPECT_TRUE(child("full", "changeBadge")->property("hasFraction").toBool());
    EXPECT_TRUE(child("fullRow", "changeBadge")->property("hasFraction").toBool());
}

} // namespace
