/*
 * The tests load the real QML screens into a window, drive them with mouse and keys, and check the
 * items, the models behind them and the stored settings. Items are found by objectName in the
 * visual tree, and the window is given time to settle after a change before anything is read. The
 * temporary home and the list of QML warnings last for the whole suite, while the fixture and the
 * window belong to one test. A QML warning raised during a test fails it in TearDown. Screenshots
 * are saved for viewing and are not compared with anything.
 */
#include "dashboardfixture.h"
#include "dashboards/livefeedmodel.h"
#include "design/motion.h"
#include "design/salerowsmodel.h"
#include "design/theme.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "support/qmlwarnings.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The QML modules are linked in statically, and without these macros the engine would not find
// their types when a screen is loaded.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)

namespace {

// Walks the visual tree depth first, a parent before its children. It follows childItems rather
// than QObject children, so it also reaches items that were only given a visual parent, as list
// rows are.
void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

// The list is a snapshot of plain pointers. Take a new one after events have run, because rows may
// have been destroyed meanwhile.
QList<QQuickItem*> allItems(QQuickItem* root) {
    QList<QQuickItem*> items;
    collectItems(root, items);
    return items;
}

// Returns the first visible match in tree order, or null. A hidden item counts as missing, and so
// does one whose parent is hidden.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* candidate : allItems(root)) {
        if (candidate->objectName() == name && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

// Scene coordinates are the window's own coordinates, which is what the simulated mouse events
// take.
QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Three apps, one of them named with markup, and the sales of an app since deleted, over 13 months.
void fillFixture(DashboardFixture& fixture) {
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    const TrackedApp owl = fixture.addApp("Owl Notes", "#30D158", 1);
    const TrackedApp bold = fixture.addApp("<b>Bold</b>", "#FF9F0A", 2);
    // The deleted app comes last, so drawing from the first three entries leaves it out.
    const std::optional<QUuid> apps[] = {kite.id, owl.id, bold.id, std::nullopt};
    const char* countries[] = {"US", "DE", "GB", "FR", "JP", "CA"};
    const char* providers[] = {"stripe", "appStore", "paddle", "lemonSqueezy"};
    // Renewal stands twice, which makes it twice as likely as any other kind.
    const SaleKind kinds[] = {SaleKind::purchase, SaleKind::subscriptionStarted, SaleKind::renewal,
                              SaleKind::renewal,  SaleKind::trialStarted,        SaleKind::refund};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A fixed seed makes each run draw the same apps, kinds and amounts; only the dates move with
    // the clock. An extra draw anywhere below changes the values after it.
    quint32 seed = 7;
    // Unsigned arithmetic wraps around, as this generator needs. The shift drops the low bits,
    // which repeat after short periods and would show through the small remainders taken below.
    const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    fixture.context().write([&] {
        int n = 0;
        for (int day = 395; day >= 0; --day) {
            // One to four sales a day, and three to six in the last 30 days. Over 396 days that is
            // at least 456 sales, enough for the tests that pick row 30 or 40 of the feed.
            const int count = 1 + int(next() % 4) + (day < 30 ? 2 : 0);
            for (int i = 0; i < count; ++i) {
                // Sales of the deleted app occur only more than 200 days back, so they are in the
                // long history but not in the shorter ranges.
                const std::optional<QUuid> app = apps[next() % (day > 200 ? 4 : 3)];
                const SaleKind kind = kinds[next() % 6];
                // Trials are worth 0, refunds run from -499 to -2498, and the other kinds from 499
                // to 4498.
                const qint64 amount = kind == SaleKind::trialStarted ? 0
                                      : kind == SaleKind::refund     ? -qint64(499 + next() % 2000)
                                                                     : qint64(499 + next() % 4000);
                // Between 60 and 20059 seconds before the day's mark, so even on day 0 no sale
                // lies in the future or within the last minute.
                const QDateTime at = now.addDays(-day).addSecs(-qint64(next() % 20000) - 60);
                SaleEvent sale =
                    fixture.addSale(QStringLiteral("f%1").arg(n++), app, at, amount, kind,
                                    next() % 9 == 0 ? SaleEnvironment::sandbox : SaleEnvironment::production);
                // The call above takes no provider, country or product, so they are set on the
                // returned sale and stored with update.
                sale.providerRaw = QString::fromLatin1(providers[next() % 4]);
                sale.country = QString::fromLatin1(countries[next() % 6]);
                sale.productName = next() % 2 ? QStringLiteral("Pro Annual") : QStringLiteral("Icon Pack");
                fixture.context().update(sale);
            }
        }
    });
}

class Screens : public testing::Test {
protected:
    // The home is set up first, so the settings written next and the warnings list are made with
    // it in place.
    static void SetUpTestSuite() {
        home = std::make_unique<TemporaryHome>();
        UserDefaults::standard().set("privacyMode", false);
        warnings = std::make_unique<QmlWarnings>();
    }

    static void TearDownTestSuite() {
        warnings.reset();
        home.reset();
    }

    // Tests change the theme, the motion setting and stored settings that outlive them. Putting
    // these back here lets the tests run in any order.
    void SetUp() override {
        warnings->clear();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
        UserDefaults::standard().set("feedDensity", QStringLiteral("relaxed"));
        UserDefaults::standard().set("overview.range", QStringLiteral("d30"));
        // The fixture gets the standard settings because the tests check there what a click or key
        // on the screen has stored.
        fixture = std::make_unique<DashboardFixture>(UserDefaults::standard());
        fixture->clearStore();
        // Lets the effects of clearing the store run out before a test makes its screen.
        DashboardFixture::settle();
    }

    void TearDown() override {
        // Read while the window still exists, so warnings raised by tearing it down are not held
        // against this test.
        EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
        // The window goes before the fixture, because its root object holds a plain pointer to the
        // fixture's app model.
        view.reset();
        fixture.reset();
        Theme::instance()->setDark(false);
    }

    // Shows the screen and lets it settle; without `settle`, returns as soon as the screen is made, before
    // any event is handled.
    QQuickItem* show(const QString& url, QSize size = {1180, 860}, bool settle = true) {
        // Replaces any earlier window and destroys it, so items kept from a previous show must not
        // be used afterwards.
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Watched before the source is set, so that warnings raised while the screen loads are
        // caught too.
        warnings->watch(*view->engine());
        // Initial properties take effect only if set before setSource. The root then has its
        // appModel from creation, and its bindings never see it missing.
        view->setInitialProperties({{"appModel", QVariant::fromValue<QObject*>(fixture->model.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setColor(Theme::instance()->background());
        view->resize(size);
        view->setSource(QUrl(url));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        // The root is null when the QML failed to load, which is why callers assert on the result.
        if (!view->rootObject() || !settle)
            return view->rootObject();
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settleFrames();
        return view->rootObject();
    }

    QQuickItem* overview() {
        return show(QStringLiteral("qrc:/qt/qml/Pennyloft/Dashboards/OverviewView.qml"));
    }
    QQuickItem* feed() { return show(QStringLiteral("qrc:/qt/qml/Pennyloft/Dashboards/LiveFeedView.qml")); }

    // Lets rebuilds, layouts and animations run, then waits for a fresh frame.
    void settleFrames(int msecs = 600) {
        DashboardFixture::settle();
        // qWait keeps handling events for the whole time, so timers and animations advance as they
        // would not in a plain sleep.
        QTest::qWait(msecs);
    }

    void screenshot(const QString& name) {
        const QString dir = screenshotDir();
        // Set again because a test may have switched the theme after the window was made.
        view->setColor(Theme::instance()->background());
        settleFrames(100);
        const QImage image = view->grabWindow();
        // An ASSERT in a helper leaves the helper only; the test is marked as failed but carries
        // on after the call.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    // Clicks the item's centre through the window, so the item has to be on screen and uncovered.
    // A null item is reported as a failure and not clicked.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(view.get(), button, Qt::NoModifier, centreOf(item));
        settleFrames(300);
    }

    // Reports a missing item and returns null. ASSERT cannot be used here because the method
    // returns a value, so tests that go on to use the item assert it themselves.
    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(view->contentItem(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view.get(), key, modifiers);
        settleFrames(150);
    }

    // Empty when nothing has the focus, and also when the focused item has no objectName.
    QString focused() const {
        QQuickItem* item = view->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    // The screen takes the keyboard, as it does when the user brings its window forward.
    bool activate() {
        view->rootObject()->forceActiveFocus();
        return view->rootObject()->hasActiveFocus();
    }

    // Searches QObject children and reads visible as a property, so the popup need not be a visual
    // item. A popup that is not found counts as closed.
    bool popupOpen(const char* name) const {
        QObject* popup = view->rootObject()->findChild<QObject*>(QString::fromLatin1(name));
        return popup && popup->property("visible").toBool();
    }

    // Presses Tab until the named item has the keyboard focus; false when the focus chain never reaches it.
    bool tabTo(const QString& name) {
        // The focus chain is a ring, so the limit of 40 presses ends the search for an item that
        // is not in it. If the item already has the focus, no key is pressed.
        for (int press = 0; press < 40 && focused() != name; ++press)
            QTest::keyClick(view.get(), Qt::Key_Tab);
        settleFrames(150);
        return focused() == name;
    }

    // Every row shown draws its app's name whole: the fixture's names are short.
    void expectWholeAppNames(const QString& name) {
        settleFrames();
        // Below the first section's header; rows the list keeps above it are not on screen.
        QQuickItem* list = item("feedList");
        const double listTop = list ? list->mapToScene(QPointF(0, 0)).y() + 24 : 0;
        int rows = 0;
        for (QQuickItem* candidate : allItems(view->contentItem())) {
            const QString text = candidate->property("text").toString();
            // Rows the list keeps for reuse carry no sale; rows it makes ahead below the window are laid out
            // as they scroll in.
            const double top = candidate->mapToScene(QPointF(0, 0)).y();
            if (candidate->objectName() != name || !candidate->isVisible() || text.isEmpty() ||
                top < listTop || top > view->height())
                continue;
            ++rows;
            EXPECT_GT(candidate->width(), 0) << text.toStdString();
            // implicitWidth is the width the whole text asks for, so anything narrower cuts the
            // name. Half a pixel is allowed for rounding.
            EXPECT_GE(candidate->width(), candidate->implicitWidth() - 0.5) << text.toStdString();
            EXPECT_FALSE(candidate->property("truncated").toBool()) << text.toStdString();
        }
        // Without a minimum count, a renamed item would match no rows and the checks above would
        // pass without testing anything.
        EXPECT_GT(rows, 3);
    }

    // Every text that carries markup is shown as plain text.
    void expectMarkupShownAsText() {
        int seen = 0;
        for (QQuickItem* candidate : allItems(view->contentItem())) {
            const QString text = candidate->property("text").toString();
            if (!candidate->isVisible() || !text.contains(QLatin1String("<b>")))
                continue;
            ++seen;
            // 0 is plain text. The default format of a QML Text detects markup and would draw the
            // name in bold without its tags.
            EXPECT_EQ(candidate->property("textFormat").toInt(), 0) << text.toStdString();
        }
        EXPECT_GT(seen, 0);
    }

    static inline std::unique_ptr<TemporaryHome> home;
    static inline std::unique_ptr<QmlWarnings> warnings;
    // Members are destroyed in reverse order, so the window declared below still goes before the
    // fixture.
    std::unique_ptr<DashboardFixture> fixture;
    std::unique_ptr<QQuickView> view;
};

} // namespace

TEST_F(Screens, OverviewEmptyStates) {
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        ASSERT_NE(overview(), nullptr);
        screenshot(QStringLiteral("overview-empty-no-apps-") + (dark ? "dark" : "light"));
    }
    // Looked up after the loop, because each pass replaced the window and its items.
    QQuickItem* empty = item("overviewEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->property("actionTitle").toString(), "Add app");
    // The button is recognised by its class name. QML types get a generated suffix there, so the
    // test looks for a part of the name and not for an exact match.
    QQuickItem* addApp = nullptr;
    for (QQuickItem* candidate : allItems(empty)) {
        if (candidate->isVisible() && QByteArray(candidate->metaObject()->className()).contains("Button"))
            addApp = candidate;
    }
    click(addApp);
    EXPECT_EQ(fixture->model->sidebarSelection(), SidebarItem::apps);

    // "Share today" works before any sale.
    click(item("shareToday"));
    EXPECT_TRUE(fixture->model->shareRequest().has_value());

    // An app with only a sandbox sale: the listening message, no button.
    const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6", 0);
    fixture->addSale("sandbox", kite.id, QDateTime::currentDateTimeUtc().addSecs(-60), 900,
                     SaleKind::purchase, SaleEnvironment::sandbox);
    // The same window stays open, so the empty state already found must change its message and
    // drop its action in place.
    settleFrames();
    EXPECT_EQ(empty->property("actionTitle").toString(), "");
    EXPECT_TRUE(empty->property("message").toString().contains("is listening"));
    screenshot("overview-empty-listening-light");
}

TEST_F(Screens, OverviewDashboard) {
    fillFixture(*fixture);
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        ASSERT_NE(overview(), nullptr);
        screenshot(QStringLiteral("overview-") + (dark ? "dark" : "light"));
    }
    // Checks the window of the last pass, the dark one.
    expectMarkupShownAsText();

    // Hovering the chart shows the rule and a tooltip, inside the plot.
    QQuickItem* canvas = item("revenueChartCanvas");
    ASSERT_NE(canvas, nullptr);
    // Only 60 pixels from the right edge, where a tooltip drawn to the right of the pointer would
    // have little room.
    const QPointF right = canvas->mapToScene(QPointF(canvas->width() - 60, canvas->height() / 2));
    QTest::mouseMove(view.get(), right.toPoint());
    settleFrames(300);
    EXPECT_TRUE(canvas->property("hovering").toBool());
    QQuickItem* tooltip = item("revenueChartTooltip");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_GE(tooltip->x(), 0);
    // The pointer's position is turned into canvas coordinates. On a canvas 800 wide it is at 740,
    // so the tooltip must end before 740, to the left of the pointer.
    EXPECT_LT(tooltip->x() + tooltip->width(), right.x() - canvas->mapToScene(QPointF(0, 0)).x());
    screenshot("overview-hover-dark");

    // The range picker stores its choice; a legend entry hides its series.
    Theme::instance()->setDark(false);
    click(item("range-d7"));
    EXPECT_EQ(UserDefaults::standard().string("overview.range"), QStringLiteral("d7"));
    EXPECT_EQ(canvas->property("range").toString(), "d7");
    // Counted after the range change, so the drop below can only come from hiding the series.
    const int before = canvas->property("segmentCount").toInt();
    click(
        findItem(view->contentItem(), QStringLiteral("legend-") + uuidText(fixture->context().apps()[0].id)));
    EXPECT_LT(canvas->property("segmentCount").toInt(), before);

    // Switched on while the screen is open, so the figures have to be masked without making the
    // screen again. SetUp turns it off for the next test.
    UserDefaults::standard().set("privacyMode", true);
    view->resize(900, 900);
    settleFrames();
    screenshot("overview-privacy-narrow-light");
}

// The breakdowns' rows are made again on every range change and every new sale; under ASan a row read after
// its layout freed it fails the run. Each row drawn is one of the card's rows.
TEST_F(Screens, BreakdownsFollowRangesAndSales) {
    fillFixture(*fixture);
    ASSERT_NE(overview(), nullptr);
    // The model is created inside the QML screen, so it is found by object name and its lists are
    // read as properties.
    auto* model = view->rootObject()->findChild<QObject*>("overviewModel");
    ASSERT_NE(model, nullptr);
    // Counts the visible items of that name, where findItem would stop at the first.
    const auto drawn = [&](const QString& name) {
        int count = 0;
        for (QQuickItem* candidate : allItems(view->contentItem()))
            count += candidate->objectName() == name && candidate->isVisible() ? 1 : 0;
        return count;
    };
    const auto expectEveryRowDrawn = [&] {
        const qsizetype countries = model->property("topCountries").toList().size();
        const qsizetype providers = model->property("byProvider").toList().size();
        // Rules out an empty card, for which zero rows drawn would equal zero rows expected.
        EXPECT_GT(countries, 0);
        EXPECT_EQ(drawn("countryRow"), countries);
        EXPECT_EQ(drawn("providerRow"), providers);
    };
    // SetUp stores d30, so having it last makes every click a real change. It also leaves the
    // 30-day range chosen for the new sale below.
    for (const char* range : {"h24", "d7", "d90", "m12", "d30"}) {
        SCOPED_TRACE(range);
        click(item(qPrintable(QStringLiteral("range-") + range)));
        EXPECT_EQ(UserDefaults::standard().string("overview.range"), QString::fromLatin1(range));
        expectEveryRowDrawn();
        if (QLatin1String(range) == QLatin1String("d7"))
            screenshot("overview-7d-light");
    }

    // A sale from a country and through a provider the month had not seen.
    SaleEvent sale = fixture->addSale("new-country", fixture->context().apps()[0].id,
                                      QDateTime::currentDateTimeUtc().addSecs(-90), 987654,
                                      SaleKind::purchase, SaleEnvironment::production);
    // fillFixture uses neither this country nor this provider, so both cards have to gain a row.
    sale.country = QStringLiteral("BR");
    sale.providerRaw = QStringLiteral("polar");
    fixture->context().update(sale);
    // The spy is in place before the bump is requested, and wait then runs the event loop until
    // the signal comes or five seconds have passed.
    QSignalSpy bumped(fixture->model.get(), &AppModel::salesRevisionChanged);
    fixture->model->scheduleRevisionBump();
    ASSERT_TRUE(bumped.wait(5000));
    settleFrames();
    expectEveryRowDrawn();
    // fillFixture makes at most 6 sales on each of 30 days, of up to 4498 each: 809640 altogether.
    // The new 987654 therefore leads the list whatever was drawn.
    EXPECT_EQ(model->property("topCountries").toList().first().toMap().value("country").toString(), "BR");
    screenshot("overview-new-country-light");
}

TEST_F(Screens, LiveFeed) {
    ASSERT_NE(feed(), nullptr);
    EXPECT_EQ(item("feedEmpty")->property("title").toString(), "No sales yet");
    screenshot("feed-empty-light");

    // Filled while the empty feed is still open, so that screen takes the sales in before the loop
    // replaces it.
    fillFixture(*fixture);
    settleFrames();
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        ASSERT_NE(feed(), nullptr);
        screenshot(QStringLiteral("feed-relaxed-") + (dark ? "dark" : "light"));
    }
    expectMarkupShownAsText();
    expectWholeAppNames("saleRowName");
    click(item("densityCompact"));
    EXPECT_EQ(UserDefaults::standard().string("feedDensity"), QStringLiteral("compact"));
    // Compact rows draw the name with a different item, so the check is repeated under that item's
    // name.
    expectWholeAppNames("saleRowCompactName");
    screenshot("feed-compact-dark");
    Theme::instance()->setDark(false);

    // The app menu lists the apps by their names as they are; choosing one filters.
    click(item("appFilter"));
    // Entry 0 stands for all apps, so entry 3 is the third app, the one named with markup.
    click(item("option-3"));
    auto* model = view->rootObject()->findChild<LiveFeedModel*>("liveFeedModel");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(item("appFilter")->property("currentLabel").toString(), "<b>Bold</b>");
    screenshot("feed-filtered-bold-light");

    // A kind no listed sale has: the filtered empty state, whose button clears every filter.
    model->setKindFilter(QStringLiteral("chargeback"));
    settleFrames();
    EXPECT_EQ(item("feedEmpty")->property("title").toString(), "Nothing matches these filters");
    screenshot("feed-filtered-empty-light");
    model->clearFilters();
    settleFrames();
    EXPECT_FALSE(model->filteredEmpty());

    // Right-click, "Copy amount", read back while privacy masks the screen.
    UserDefaults::standard().set("privacyMode", true);
    settleFrames();
    // The top row is taken because it is on screen and a click can reach it.
    const QString firstID = model->rows()->firstID();
    QQuickItem* row = item(qPrintable(QStringLiteral("feedRow-") + firstID));
    click(row, Qt::RightButton);
    click(item("copyAmount"));
    // The bullet is the masking character; the copied text must hold the real amount while the row
    // shows a masked one.
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("•")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith('+') ||
                QGuiApplication::clipboard()->text().startsWith('-'));
    screenshot("feed-privacy-compact-light");
}

// The feed's frame comes at once while its rows are read: neither rows nor the empty state, then the rows.
TEST_F(Screens, FeedOpensWithoutFlashingItsEmptyState) {
    fillFixture(*fixture);
    // With settle off no event has been handled yet, so the first read cannot have been delivered
    // when loaded is checked below.
    QQuickItem* root =
        show(QStringLiteral("qrc:/qt/qml/Pennyloft/Dashboards/LiveFeedView.qml"), {1180, 860}, false);
    ASSERT_NE(root, nullptr);
    auto* model = root->findChild<LiveFeedModel*>("liveFeedModel");
    // Found as a QObject child, since findItem skips hidden items and this one is expected to be
    // hidden.
    auto* empty = root->findChild<QQuickItem*>("feedEmpty");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(model->loaded());
    EXPECT_FALSE(empty->isVisible());
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    settleFrames();
    EXPECT_TRUE(model->loaded());
    EXPECT_GT(model->rows()->rowCount(), 0);
    EXPECT_FALSE(empty->isVisible());
}

// A sale arriving while the user has scrolled down and chosen a row keeps both: the chosen row stays chosen
// and where it was on screen.
TEST_F(Screens, ANewSaleKeepsTheChosenRowAndItsPlace) {
    fillFixture(*fixture);
    ASSERT_NE(feed(), nullptr);
    auto* model = view->rootObject()->findChild<LiveFeedModel*>("liveFeedModel");
    ASSERT_NE(model, nullptr);
    QQuickItem* list = item("feedList");
    ASSERT_NE(list, nullptr);
    // Far enough down that the list has to scroll, so rows are inserted above the visible part.
    list->setProperty("currentIndex", 30);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 30),
                              Q_ARG(int, 1 /* ListView.Center */));
    settleFrames();
    // Remembered by id, because the row's index moves when a sale is inserted above it.
    const QString chosen = model->rows()->rows()[30].id;
    QQuickItem* row = item(qPrintable(QStringLiteral("feedRow-") + chosen));
    ASSERT_NE(row, nullptr);
    const double before = row->mapToScene(QPointF(0, 0)).y();

    // The fixture's sales are at least a minute old, so a sale made now goes on top and pushes the
    // chosen row from 30 to 31.
    fixture->addSale("arrived", fixture->context().apps()[0].id, QDateTime::currentDateTimeUtc(), 1999);
    settleFrames();
    ASSERT_EQ(model->rows()->firstID(), "arrived");
    EXPECT_EQ(list->property("currentIndex").toInt(), 31);
    // The same item, not merely the same sale: a model that was reset instead of inserting one row
    // would have its rows made anew.
    EXPECT_EQ(list->property("currentItem").value<QQuickItem*>(), row);
    // The list must scroll by the height of the inserted row to keep the chosen one in place, give
    // or take a pixel.
    EXPECT_NEAR(row->mapToScene(QPointF(0, 0)).y(), before, 1);
}

TEST_F(Screens, FeedHighlightUnderReducedMotion) {
    // Set before the feed is made, so the screen has reduced motion from the start.
    Motion::setReduced(true);
    fillFixture(*fixture);
    ASSERT_NE(feed(), nullptr);
    auto* model = view->rootObject()->findChild<LiveFeedModel*>("liveFeedModel");
    ASSERT_NE(model, nullptr);
    // Row 40 has to be scrolled to before it can be centred.
    const QString target = model->rows()->rows()[40].id;
    fixture->model->setHighlightedEventID(target);
    // The feed takes the highlight over from the app model on a later turn of the event loop, so
    // the test waits for the flash.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->flashID() == target; }, 3000));
    settleFrames(1000);
    QQuickItem* row = item(qPrintable(QStringLiteral("feedRow-") + target));
    ASSERT_NE(row, nullptr);
    // Centred in the list.
    QQuickItem* list = item("feedList");
    const double rowMiddle = row->mapToItem(list, QPointF(0, row->height() / 2)).y();
    // Within one row's height of the middle counts as centred.
    EXPECT_NEAR(rowMiddle, list->height() / 2, row->height());
    screenshot("feed-highlight-light");
    // The highlight ends by itself: the app model forgets the event within the four seconds
    // allowed, and the feed's flash is gone by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture->model->highlightedEventID(); }, 4000));
    EXPECT_TRUE(model->flashID().isEmpty());
}

TEST_F(Screens, RecentSales) {
    ASSERT_NE(show(QStringLiteral("qrc:/dashboards-tests/RecentSalesFixture.qml"), {380, 120}), nullptr);
    screenshot("recent-sales-empty-light");
    fillFixture(*fixture);
    settleFrames();
    auto* rows =
        view->rootObject()->findChild<QObject*>("recentSales")->property("rows").value<SaleRowsModel*>();
    ASSERT_NE(rows, nullptr);
    // Stops at eight rows although the fixture holds hundreds of sales.
    EXPECT_EQ(rows->rowCount(), 8);
    // Made after the list has filled, so it counts only what the new sale causes.
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    const TrackedApp kite = fixture->context().apps()[0];
    fixture->addSale("newest", kite.id, QDateTime::currentDateTimeUtc(), 1999);
    settleFrames();
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row. One insertion at 0 means the sale slid in
    // at the top and the list was not rebuilt.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    // Still eight, so the oldest row gave way to the new one.
    EXPECT_EQ(rows->rowCount(), 8);
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        // The root is stretched to the window, so its implicit height is what tells how much room
        // the rows need.
        view->resize(380, int(view->rootObject()->implicitHeight()));
        settleFrames();
        screenshot(QStringLiteral("recent-sales-") + (dark ? "dark" : "light"));
    }
}

// Both screens used with the keyboard alone: Tab through the controls, Return and Space press them, arrows
// move within a group, a menu and a list, and the Menu key (or Shift+F10) opens a row's menu.
TEST_F(Screens, KeyboardOnlyOverview) {
    fillFixture(*fixture);
    ASSERT_NE(overview(), nullptr);
    ASSERT_TRUE(activate());
    // Tab has to reach the picker from wherever activate left the focus; on failure the message
    // names the item that has it.
    ASSERT_TRUE(tabTo("range-d7")) << focused().toStdString();
    key(Qt::Key_Return);
    EXPECT_EQ(UserDefaults::standard().string("overview.range"), QStringLiteral("d7"));
    // Arrows move the focus and choose in one step: from d7 the two presses pass d30 and end on
    // d90.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(UserDefaults::standard().string("overview.range"), QStringLiteral("d90"));
    EXPECT_EQ(focused(), "range-d90");
    key(Qt::Key_Left);
    EXPECT_EQ(UserDefaults::standard().string("overview.range"), QStringLiteral("d30"));
    screenshot("overview-keyboard-range-light");
    // A legend key hides its app's series. The stored range reaches the chart on a later turn of the event
    // loop, with the range's points.
    QQuickItem* canvas = item("revenueChartCanvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->property("range").toString() == "d30"; }, 5000));
    // Taken once the chart shows d30, as a count from another range's points would make the
    // comparison below meaningless.
    const int segments = canvas->property("segmentCount").toInt();
    const QString legend = QStringLiteral("legend-") + uuidText(fixture->context().apps()[0].id);
    ASSERT_TRUE(tabTo(legend));
    key(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->property("segmentCount").toInt() < segments; }, 5000));
    // Each change rebuilds the breakdowns, whose bars once read a freed row while the layout rearranged.
    ASSERT_TRUE(tabTo("range-d30"));
    // Three presses from d30 go to d7, then h24, and the third finds nothing further left. It must
    // neither wrap round to the last range nor lose the focus.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(UserDefaults::standard().string("overview.range"), QStringLiteral("h24"));
    EXPECT_EQ(focused(), "range-h24") << "the first range stays chosen";
    ASSERT_TRUE(tabTo("shareToday"));
    key(Qt::Key_Return);
    EXPECT_TRUE(fixture->model->shareRequest().has_value());
}

TEST_F(Screens, KeyboardOnlyFeed) {
    fillFixture(*fixture);
    ASSERT_NE(feed(), nullptr);
    ASSERT_TRUE(activate());
    auto* model = view->rootObject()->findChild<LiveFeedModel*>("liveFeedModel");
    ASSERT_NE(model, nullptr);

    ASSERT_TRUE(tabTo("appFilter"));
    key(Qt::Key_Return);
    EXPECT_TRUE(popupOpen("filterMenu-App"));
    // The first press lands on "All apps", so four presses reach the third app.
    for (int down = 0; down < 4; ++down)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(item("appFilter")->property("currentLabel").toString(), "<b>Bold</b>");
    EXPECT_EQ(focused(), "appFilter") << "the focus comes back from the menu";
    // Space opens the menu as Return did. It starts from the top again despite the chosen app, so
    // a single Down lands on "All apps".
    key(Qt::Key_Space);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(model->appFilter().isEmpty()) << "All apps again";

    ASSERT_TRUE(tabTo("densityRelaxed"));
    key(Qt::Key_Right);
    EXPECT_EQ(UserDefaults::standard().string("feedDensity"), QStringLiteral("compact"));
    EXPECT_EQ(focused(), "densityCompact");
    key(Qt::Key_Left);
    EXPECT_EQ(UserDefaults::standard().string("feedDensity"), QStringLiteral("relaxed"));

    // The list takes the keyboard as a whole and hands it to its current row.
    QQuickItem* list = item("feedList");
    // The loop asks the list and not focused(), because the row inside the list holds the focus
    // and focused() would give that row's name.
    for (int press = 0; press < 40 && !list->hasActiveFocus(); ++press)
        QTest::keyClick(view.get(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());
    // Read rather than assumed to be 0, so the checks hold wherever the list starts.
    const int current = list->property("currentIndex").toInt();
    key(Qt::Key_Down);
    ASSERT_EQ(list->property("currentIndex").toInt(), current + 1);
    const QString second = model->rows()->rows()[current + 1].id;
    // findItem skips hidden items, so this finds the ring only if it is showing on the new current
    // row.
    EXPECT_NE(findItem(item(qPrintable("feedRow-" + second)), "focusRing"), nullptr);
    // Cleared so that text left from an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_Menu);
    EXPECT_TRUE(popupOpen("rowMenu"));
    EXPECT_EQ(item("shareSale")->property("symbol").toString(), "square.and.arrow.up");
    EXPECT_EQ(item("copyAmount")->property("symbol").toString(), "doc.on.doc");
    screenshot("feed-keyboard-row-menu-light");
    // Sharing is the first entry and copying the second, so two presses reach the amount.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith('+') || copied.startsWith('-')) << copied.toStdString();
    // Copies the amount of the expected row directly. Equal texts show that the menu acted on the
    // row chosen by keyboard.
    model->copyAmount(second);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copied) << "the chosen row's amount";
    EXPECT_TRUE(list->hasActiveFocus()) << "the keyboard comes back to the list";

    // Shift+F10 must open the same menu as the Menu key; one Down then reaches the share entry.
    key(Qt::Key_F10, Qt::ShiftModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(fixture->model->shareRequest().has_value());
    // The request must carry a sale, since it was made from a row.
    ASSERT_TRUE(fixture->model->shareRequest()->sale.has_value());
}
