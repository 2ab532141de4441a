/*
 * Checks the sidebar's list of apps and their revenue totals, first on a SidebarAppsModel alone
 * and then through the main window with mouse and keyboard. Each test builds its own ShellFixture,
 * fills the store with sample apps and sales, and connects or finds the list model. Totals arrive
 * asynchronously, so a test asks for them by a period change or a revision bump and runs the event
 * loop until loading ends before it compares figures. The window tests also read QML items by
 * object name and end by expecting no QML warnings.
 */
#include "shellfixture.h"

#include "app/sidebarappsmodel.h"
#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "support/awayfrommidnight.h"
#include "support/storebatch.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each call makes a new id, so two apps with the same name stay distinct. An empty currency means
// the app's total is shown in the base currency.
TrackedApp app(const QString& name, const QString& color, qint64 sortIndex, std::optional<QString> currency) {
    return TrackedApp{.id = QUuid::createUuid(),
                      .name = name,
                      .colorHex = color,
                      .platformRaw = "iOS",
                      .createdAt = QDateTime::currentDateTimeUtc(),
                      .sortIndex = sortIndex,
                      .currencyCode = std::move(currency)};
}

// The random id lets any number of sales be stored side by side. The base amount repeats the
// amount in the same currency, so the stored sale involves no conversion. Refunds are made by
// changing the kind of the returned sale.
SaleEvent sale(const TrackedApp& app, qint64 minor, const QString& currency, const QDateTime& at,
               const QString& environment = "production") {
    return SaleEvent{.id = QUuid::createUuid().toString(QUuid::Id128),
                     .appID = app.id,
                     .providerRaw = "stripe",
                     .kindRaw = "purchase",
                     .amountMinor = minor,
                     .currency = currency,
                     .amountBaseMinor = minor,
                     .baseCurrency = currency,
                     .environmentRaw = environment,
                     .occurredAt = at,
                     .receivedAt = at};
}

// Three apps: one with sales today and last week, one with only a sandbox sale, one without sales.
struct FixtureStore {
    TrackedApp orchard = app("Orchard Notes", "#30D158", 0, "USD");
    TrackedApp tides = app("Tide Tables", "#0A84FF", 1, "EUR");
    TrackedApp quiet = app("Quiet Hours with a rather long name", "#FF9F0A", 2, std::nullopt);

    explicit FixtureStore(StoreContext& context) {
        // The newest sales are minutes old and counted as today's.
        const QDateTime now = nowAwayFromMidnight(std::chrono::minutes(3));
        // The members above are initialised before this body runs, so the apps already have the
        // ids their sales refer to.
        context.write([&] {
            context.insert(orchard);
            context.insert(tides);
            context.insert(quiet);
            // Orchard's total is 129900 today, and 129900 + 4999 = 134899 once the period reaches
            // three days back. Tides stays at 1500 in every period, because its 99999 sandbox sale
            // must not count.
            context.insert(sale(orchard, 129900, "USD", now.addSecs(-60)));
            context.insert(sale(orchard, 4999, "USD", now.addDays(-3)));
            context.insert(sale(tides, 1500, "EUR", now.addSecs(-120)));
            context.insert(sale(tides, 99999, "EUR", now.addSecs(-30), "sandbox"));
        });
    }
};

// Runs the event loop until the totals last asked for are shown.
void awaitTotals(const SidebarAppsModel& apps) {
    // Returns at once when nothing is being loaded, so it has to follow the call that asks for
    // totals. Running out of time records a failure but lets the test go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !apps.loading(); }, 10'000));
}

} // namespace

TEST(SidebarApps, TotalsFollowThePeriodInEachAppsCurrency) {
    ShellFixture f;
    // Stored in lower case on purpose: the app without a currency must still report GBP. It is set
    // before the list model connects, so the first totals already use it.
    f.defaults.set("baseCurrency", QStringLiteral("gbp"));
    FixtureStore store(f.model->store().mainContext());
    SidebarAppsModel apps;
    // Attached while the list is still empty, so the rows coming in are checked as well. A broken
    // model rule ends the run at once.
    QAbstractItemModelTester tester(&apps, QAbstractItemModelTester::FailureReportingMode::Fatal);
    apps.setModel(f.model.get());
    ASSERT_EQ(apps.rowCount(), 3);
    EXPECT_FALSE(apps.amount(store.orchard)) << "no figure before the first totals";
    // Without a figure the label is the bare name; at the end of the test it also carries the
    // period and the amount.
    EXPECT_EQ(apps.data(apps.index(0), SidebarAppsModel::AccessibleLabelRole).toString(), "Orchard Notes");
    awaitTotals(apps);

    struct Case {
        const char* period;
        const char* button;
        qint64 orchard;
        qint64 tides;
    };
    const Case cases[] = {
        {"today", "Today", 129900, 1500},
        {"last7", "7 days", 134899, 1500},
        {"allTime", "All time", 134899, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // Choosing the period already shown need not start a new load, so its figure may stay.
        // Only a real change must clear the figure, since the old number would stand under the new
        // period's name.
        const bool changes = apps.periodName() != QLatin1String(c.period);
        apps.setPeriodName(c.period);
        if (changes) {
            EXPECT_FALSE(apps.amount(store.orchard)) << "no figure of the former period";
        }
        awaitTotals(apps);
        EXPECT_EQ(apps.periodButtonLabel(), c.button);
        EXPECT_EQ(apps.amount(store.orchard), (Money{c.orchard, "USD"}));
        EXPECT_EQ(apps.amount(store.tides), (Money{c.tides, "EUR"}));
        // No sales and no currency of its own: zero in the base currency, upper-cased.
        EXPECT_EQ(apps.amount(store.quiet), (Money{0, "GBP"}));
    }
    // The last period chosen in the loop has been written to the settings.
    EXPECT_EQ(f.defaults.string("sidebarRevenuePeriod"), "allTime");
    const QString label = apps.data(apps.index(0), SidebarAppsModel::AccessibleLabelRole).toString();
    EXPECT_TRUE(label.startsWith("Orchard Notes, All time: ")) << label.toStdString();
}

TEST(SidebarApps, NewSalesCountAfterTheRevisionBumpAndNotBefore) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    SidebarAppsModel apps;
    apps.setModel(f.model.get());
    awaitTotals(apps);
    EXPECT_EQ(apps.amount(store.tides)->minor, 1500);

    f.model->store().mainContext().insert(sale(store.tides, 500, "EUR", QDateTime::currentDateTime()));
    // The spy is attached after the insert and still catches the signal, so the announcement must
    // come later, from the event loop.
    QSignalSpy announced(&f.model->store(), &Store::changed);
    ASSERT_TRUE(announced.wait(2000));
    EXPECT_FALSE(apps.loading()) << "the store's announcement alone changes no total";
    QSignalSpy bump(f.model.get(), &AppModel::salesRevisionChanged);
    f.model->scheduleRevisionBump();
    ASSERT_TRUE(bump.wait(2000));
    // Unlike a period change, a bump keeps the old figure on show: it is out of date but still
    // belongs to the same period.
    EXPECT_EQ(apps.amount(store.tides)->minor, 1500) << "the last totals stay until the next arrive";
    awaitTotals(apps);
    // The stored 1500 and the new 500 make 2000.
    EXPECT_EQ(apps.amount(store.tides)->minor, 2000);

    // A removed app goes at once.
    announced.clear();
    // No bump is scheduled here: the store's announcement alone has to drop the row.
    f.model->store().mainContext().removeApp(store.quiet.id);
    ASSERT_TRUE(announced.wait(2000));
    EXPECT_EQ(apps.rowCount(), 2);
}

namespace {

// Each app's row as shown: its id and its figure, or none.
QStringList shown(const SidebarAppsModel& apps) {
    // Comparing these lines compares order, identity, label and currency in one step. The label
    // carries the period and the amount.
    QStringList rows;
    for (int row = 0; row < apps.rowCount(); ++row) {
        const QModelIndex at = apps.index(row);
        rows << apps.data(at, SidebarAppsModel::IdRole).toString() + u' ' +
                    apps.data(at, SidebarAppsModel::AccessibleLabelRole).toString() + u' ' +
                    apps.data(at, SidebarAppsModel::CurrencyRole).toString();
    }
    return rows;
}

} // namespace

// After each batch the open rows show what rows made afresh show, in every period; the whole history is read
// by the threads of a large store's read.
TEST(SidebarApps, AfterEachBatchTheOpenRowsShowAFullRebuild) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    StoreContext& context = f.model->store().mainContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Odd sales go to Orchard and even ones to Tides, with amounts from 100 to 106. Every third is
    // in EUR and the rest in USD, so both apps hold a foreign currency. The times step back by the
    // hour for 9000 hours, about 375 days, and then repeat, so the three periods tested cover
    // different shares of them.
    context.write([&] {
        for (int i = 0; i < 30'000; ++i)
            context.insert(sale(i % 2 ? store.orchard : store.tides, 100 + i % 7, i % 3 ? "USD" : "EUR",
                                now.addSecs(-600 - 3600LL * (i % 9000))));
    });
    SidebarAppsModel open;
    open.setModel(f.model.get());
    awaitTotals(open);

    // The batches run in this order on one store, each on top of what the former left. The refund
    // of 2500 cancels the new sale of 2500, and Tides has its last sale before it is deleted.
    const StoreBatch batches[] = {
        {"new sales",
         [&] {
             context.insert(sale(store.orchard, 2500, "USD", now.addSecs(-30)));
             // Twenty days back lies outside today but inside the last 30 days, so the periods
             // must differ for this app.
             context.insert(sale(store.quiet, 700, "EUR", now.addDays(-20)));
             context.insert(sale(store.tides, 9000, "EUR", now.addSecs(-20), "sandbox"));
         }},
        {"refunds",
         [&] {
             SaleEvent refund = sale(store.orchard, -2500, "USD", now.addSecs(-10));
             refund.kindRaw = "refund";
             context.insert(refund);
         }},
        {"a deleted app", [&] { context.removeApp(store.tides.id); }},
        {"an app's currency",
         [&] {
             // The copy keeps the app's id, so the update changes the stored app and adds no
             // second one.
             TrackedApp orchard = store.orchard;
             orchard.currencyCode = "EUR";
             context.update(orchard);
         }},
        {"the base currency", [&] { f.defaults.set("baseCurrency", QStringLiteral("JPY")); }},
    };
    for (const StoreBatch& batch : batches) {
        SCOPED_TRACE(batch.name);
        QSignalSpy announced(&f.model->store(), &Store::changed);
        batch.store();
        // The result is ignored because the base currency batch touches only the settings and need
        // not make the store announce anything. The wait then simply runs out.
        announced.wait(200);
        QSignalSpy bump(f.model.get(), &AppModel::salesRevisionChanged);
        f.model->scheduleRevisionBump();
        ASSERT_TRUE(bump.wait(2000));
        for (const char* period : {"today", "last30", "allTime"}) {
            SCOPED_TRACE(period);
            open.setPeriodName(period);
            awaitTotals(open);
            // This model is told no period. Labels name the period, so the lists match only if it
            // starts in the one the open rows have just taken.
            SidebarAppsModel rebuilt;
            rebuilt.setModel(f.model.get());
            awaitTotals(rebuilt);
            EXPECT_EQ(shown(open), shown(rebuilt));
            // Two lists that both lack figures would compare equal, so each row must also have an
            // amount.
            for (int row = 0; row < open.rowCount(); ++row)
                EXPECT_TRUE(open.data(open.index(row), SidebarAppsModel::HasAmountRole).toBool()) << row;
        }
    }
}

// Totals asked for and overtaken before they arrive never reach the rows: the last ones are taken in once.
TEST(SidebarApps, OvertakenTotalsAreDropped) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    SidebarAppsModel apps;
    apps.setModel(f.model.get());
    awaitTotals(apps);
    // Attached after the first totals have arrived, so only those asked for below are counted.
    QSignalSpy taken(&apps, &SidebarAppsModel::totalsChanged);
    // No event loop runs between the two changes, so the first request is still open when the
    // second replaces it.
    apps.setPeriodName("last7");
    apps.setPeriodName("allTime");
    EXPECT_TRUE(apps.loading());
    awaitTotals(apps);
    // The count is what proves the drop: last7 and allTime both give Orchard 134899, so the figure
    // alone could not tell which answer was taken.
    EXPECT_EQ(taken.size(), 1);
    EXPECT_EQ(apps.amount(store.orchard), (Money{134899, "USD"}));
}

TEST(SidebarApps, MainWindowShowsTheAppsWithTheirTotals) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // The window has a list model of its own, and the picture should show its figures rather than
    // rows still loading.
    awaitTotals(*window->findChild<SidebarAppsModel*>());
    saveScreenshot(window, "main-window-with-apps");

    f.model->setSidebarAppID(store.tides.id);
    // Choosing an app keeps the tree as the selected screen; the app id is held beside it.
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::myTree);
    saveScreenshot(window, "main-window-app-selected");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

namespace {

// The first item under `root` with this object name that is visible.
QQuickItem* visibleItem(QQuickItem* root, const QString& name) {
    // Searches depth first along the visual children, which can differ from the QObject tree that
    // findChild walks. isVisible also takes the parents into account, so an item in a hidden
    // branch does not match. Returns null when nothing is found.
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The period menu makes its items only as it opens.
TEST(SidebarApps, ThePeriodMenuOffersEachPeriodWithTheChosenOneChecked) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    auto* button = window->findChild<QQuickItem*>("periodButton");
    auto* menu = window->findChild<QObject*>("periodMenu");
    ASSERT_TRUE(button && menu);
    // The count is read before the click to show that no items exist until the menu opens.
    EXPECT_EQ(menu->property("count").toInt(), 0);

    // The menu is known here only as a QObject, so itemAt is called by name through the
    // meta-object. The result stays null if the call fails.
    const auto itemAt = [menu](int index) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    };
    // The button's centre is mapped from its own coordinates to the scene, which is what a click
    // on the window expects.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      button->mapToScene(button->boundingRect().center()).toPoint());
    QTRY_VERIFY(menu->property("opened").toBool());
    ASSERT_EQ(menu->property("count").toInt(), 4);
    QStringList labels;
    for (int i = 0; i < 4; ++i) {
        labels << itemAt(i)->property("text").toString();
        // A fresh home starts with today, so only the first item may be checked.
        EXPECT_EQ(itemAt(i)->property("checked").toBool(), i == 0) << i;
    }
    // The menu uses longer names than the button: "Last 7 days" here becomes "7 days" there.
    EXPECT_EQ(labels, QStringList({"Today", "Last 7 days", "Last 30 days", "All time"}));
    saveScreenshot(window, "sidebar-period-menu");

    QQuickItem* week = itemAt(1);
    QTest::mouseClick(window, Qt::LeftButton, {}, week->mapToScene(week->boundingRect().center()).toPoint());
    // Waits for the menu to be hidden, since closing may take a few frames after the click.
    QTRY_VERIFY(!menu->property("visible").toBool());
    EXPECT_EQ(button->property("text").toString(), "7 days");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(SidebarApps, TabReachesTheSidebarAndArrowsMoveTheSelection) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    // The name holds markup characters, and sort index 3 puts it after the three apps of the
    // store, at the end of the list.
    TrackedApp hostile = app("<b>x</b>", "#FF375F", 3, "USD");
    f.model->store().mainContext().insert(hostile);
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    awaitTotals(*window->findChild<SidebarAppsModel*>());
    QQuickItem* list = window->findChild<QQuickItem*>("sidebarList");
    ASSERT_TRUE(list);
    // The ring must not show before the keyboard has been used; after the Tab below it must.
    EXPECT_FALSE(visibleItem(window->contentItem(), "focusRing"));

    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());
    EXPECT_TRUE(visibleItem(window->contentItem(), "focusRing"));
    saveScreenshot(window, "sidebar-focused-light");

    QTest::keyClick(window, Qt::Key_Up); // already at the top
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::myTree);
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::overview);
    // The sidebar has six screens, numbered 0 to 5, followed by the apps. Five steps from overview
    // at 1 lead to 6, the first app.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(f.model->sidebarAppID(), store.orchard.id);
    // From row 6 only three steps remain to the last app at row 9; the other presses must neither
    // wrap round nor leave the list.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(window, Qt::Key_Down); // stops at the last app
    EXPECT_EQ(f.model->sidebarAppID(), hostile.id);
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_EQ(f.model->sidebarAppID(), store.quiet.id);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window, Qt::Key_Up);
    // Three steps up from row 8 reach settings at row 5. Moving from an app to a screen also has
    // to clear the chosen app.
    EXPECT_FALSE(f.model->sidebarAppID());
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::settings);

    // The same window in the other appearances, with the keyboard still in the sidebar.
    Theme* theme = Theme::instance();
    theme->setDark(true);
    saveScreenshot(window, "sidebar-focused-dark");
    theme->setHighContrast(true);
    saveScreenshot(window, "sidebar-focused-dark-increased-contrast");
    theme->setDark(false);
    saveScreenshot(window, "sidebar-focused-light-increased-contrast");
    // Dark was switched off above, so this leaves both theme settings off again.
    theme->setHighContrast(false);
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

namespace {

// The sidebar row that shows the selection.
QQuickItem* selectedRow(QQuickItem* root) {
    // The class is tested by name, which also accepts delegates derived from it and needs no
    // private Qt header. The selected flag alone could belong to an item that is not a row.
    if (root->inherits("QQuickItemDelegate") && root->property("selected").toBool() && root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = selectedRow(child))
            return found;
    }
    return nullptr;
}

// Only the vertical place counts, as the list scrolls that way. Half a pixel is allowed for
// fractional positions: in a viewport 400 high, a bottom edge at 400.4 passes and one at 401 does
// not.
bool wholeInside(QQuickItem* item, QQuickItem* viewport) {
    const QRectF place = item->mapRectToItem(viewport, item->boundingRect());
    return place.top() >= -0.5 && place.bottom() <= viewport->height() + 0.5;
}

} // namespace

TEST(SidebarApps, ArrowsScrollTheSelectionIntoViewAndThePeriodMenuOpensFromTheKeyboard) {
    ShellFixture f;
    StoreContext& context = f.model->store().mainContext();
    // Keeps the generated apps, since the last one's id is compared after the scrolling.
    std::vector<TrackedApp> many;
    context.write([&] {
        for (int i = 0; i < 40; ++i) {
            // The number is padded to two digits, giving "App 01" to "App 40".
            many.push_back(app(QStringLiteral("App %1").arg(i + 1, 2, 10, QChar('0')), "#5E5CE6", i, "USD"));
            context.insert(many.back());
        }
    });
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // Made small so that 46 rows cannot fit, otherwise nothing would need to scroll.
    window->resize(900, 600);
    QQuickItem* list = window->findChild<QQuickItem*>("sidebarList");
    ASSERT_TRUE(list);
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());

    // Down through the screens and every app: the chosen row always shows whole.
    for (int i = 0; i < 6 + 40; ++i) {
        // Starting on the first of 46 rows, 45 presses reach the last app and the 46th must leave
        // the selection there.
        QTest::keyClick(window, Qt::Key_Down);
        QQuickItem* row = selectedRow(list);
        ASSERT_TRUE(row) << i;
        // The list may scroll over several frames, so the row is given up to a second to come
        // fully into view.
        EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInside(row, list); }, 1000)) << "step " << i;
    }
    EXPECT_EQ(f.model->sidebarAppID(), many.back().id);
    EXPECT_GT(list->property("contentY").toDouble(), 0);
    saveScreenshot(window, "sidebar-scrolled-to-last-app");
    // And back up to the top.
    for (int i = 0; i < 6 + 40; ++i)
        QTest::keyClick(window, Qt::Key_Up);
    QTRY_COMPARE(list->property("contentY").toDouble(), 0.0);

    // Tab goes on to the period button, which the list scrolls to; Space opens its menu under it.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(window, Qt::Key_Down);
    // The 40 presses before this move from row 0 to row 40, the app "App 35", so the list is
    // scrolled well down and has to move to show the button.
    QTest::keyClick(window, Qt::Key_Tab);
    auto* button = window->findChild<QQuickItem*>("periodButton");
    auto* menu = window->findChild<QObject*>("periodMenu");
    ASSERT_TRUE(button && menu);
    ASSERT_TRUE(button->hasActiveFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInside(button, list); }, 1000));
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(menu->property("opened").toBool());
    // The menu is a popup and not an item, so its place on screen is read from its content item.
    auto* menuItem = menu->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(menuItem);
    // Both rectangles are taken in scene coordinates, because the button and the popup have
    // different parents.
    const QRectF below = button->mapRectToScene(button->boundingRect());
    const QRectF opened = menuItem->mapRectToScene(menuItem->boundingRect());
    EXPECT_NEAR(opened.top(), below.bottom(), 16) << "under the button, not at the pointer";
    EXPECT_NEAR(opened.left(), below.left(), 16);
    saveScreenshot(window, "sidebar-period-menu-from-keyboard");
    // The first press lands on "Today" and the second on "Last 7 days", which Return then chooses.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!menu->property("visible").toBool());
    EXPECT_EQ(button->property("text").toString(), "7 days");
    EXPECT_TRUE(button->hasActiveFocus()) << "the keyboard comes back to the button";
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

namespace {

// Counts every match in the branch, the root included, where visibleItem stops at the first.
int visibleCount(QQuickItem* root, const QString& name) {
    int count = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem* child : root->childItems())
        count += visibleCount(child, name);
    return count;
}

} // namespace

// The rows are made again on every period change and every sale or app that comes or goes; under ASan a row
// read after its layout freed it fails the run. Each row drawn is one of the model's, full width.
TEST(SidebarApps, RowsFollowPeriodsAndSales) {
    ShellFixture f;
    FixtureStore store(f.model->store().mainContext());
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // This is the window's own list model, so changes made through it go straight to the rows on
    // screen.
    auto* apps = window->findChild<SidebarAppsModel*>();
    ASSERT_TRUE(apps);
    QQuickItem* list = window->findChild<QQuickItem*>("sidebarList");
    const auto expectEveryRowDrawn = [&] {
        // The pause lets the layout remove old rows and place new ones. Comparing the drawn count
        // with the model's then finds both leftover and missing rows.
        QTest::qWait(200);
        EXPECT_EQ(visibleCount(window->contentItem(), "sidebarAppRow"), apps->rowCount());
        QQuickItem* row = visibleItem(window->contentItem(), "sidebarAppRow");
        // A failed assertion here leaves only this lambda, and the test goes on with the next
        // change.
        ASSERT_TRUE(row);
        EXPECT_GE(row->width(), list->width() - 40) << "as wide as the sidebar's rows";
    };
    // Today comes last, so the sale stored below is counted in the period then shown.
    for (const char* period : {"last7", "last30", "allTime", "today"}) {
        SCOPED_TRACE(period);
        apps->setPeriodName(QString::fromLatin1(period));
        expectEveryRowDrawn();
    }

    // Both spies are attached before the first change, so no signal can slip by between a change
    // and its wait.
    QSignalSpy bumped(f.model.get(), &AppModel::salesRevisionChanged);
    QSignalSpy announced(&f.model->store(), &Store::changed);
    f.model->store().mainContext().insert(sale(store.quiet, 2500, "USD", QDateTime::currentDateTimeUtc()));
    f.model->scheduleRevisionBump();
    ASSERT_TRUE(bumped.wait(5000));
    awaitTotals(*apps);
    expectEveryRowDrawn();
    EXPECT_EQ(apps->amount(store.quiet)->minor, 2500);

    // An app coming or going needs only the store's announcement, while the sale above needed a
    // revision bump for its total.
    const TrackedApp late = app("Late Arrival", "#BF5AF2", 3, "USD");
    f.model->store().mainContext().insert(late);
    ASSERT_TRUE(announced.wait(5000));
    expectEveryRowDrawn();
    EXPECT_EQ(apps->rowCount(), 4);
    announced.clear();
    f.model->store().mainContext().removeApp(store.orchard.id);
    ASSERT_TRUE(announced.wait(5000));
    expectEveryRowDrawn();
    // Three apps, one added and one removed, leave three. The drawn rows were compared with the
    // model just before.
    EXPECT_EQ(apps->rowCount(), 3);
    saveScreenshot(window, "sidebar-apps-after-changes");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}
