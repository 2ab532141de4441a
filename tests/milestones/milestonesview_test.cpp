/*
 * Drives the milestones screen in a real QQuickView with mouse and keyboard, then checks the
 * stored goals, the model and the visible items. A test puts apps, sales and goals into the store
 * through the fixture and calls show(), which loads the QML and waits until the window is exposed
 * and the points are there. Actions are followed by settle(), because their results reach the
 * store and the items through the event loop. The temporary home and the warnings collector are
 * shared by the suite, while fixture and view are new for each test, and a QML warning left in the
 * list fails the test in TearDown.
 */
#include "design/motion.h"
#include "design/theme.h"
#include "milestones/milestonesmodel.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "storedgoal.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Static QML plugins have to be referenced from the executable, or the linker may drop them and
// the imports fail at run time. The macro must stay outside any namespace.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_MilestonesPlugin)

namespace {

class MilestonesView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        home = std::make_unique<TemporaryHome>();
        warnings = std::make_unique<QmlWarnings>();
    }

    // Released here in reverse order of creation rather than left to static destruction at exit.
    static void TearDownTestSuite() {
        warnings.reset();
        home.reset();
    }

    // Motion, theme, the privacy setting and the warnings list outlive a single test, so each is
    // put back to a known state before the new fixture is built.
    void SetUp() override {
        warnings->clear();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
        fixture = std::make_unique<DashboardFixture>(UserDefaults::standard());
        fixture->clearStore();
        // Goals are removed one by one in a single write, so a test starts with none and can
        // compare exact counts.
        fixture->context().write([&] {
            for (const RevenueGoal& goal : fixture->context().goals())
                fixture->context().removeGoal(goal.id);
        });
        DashboardFixture::settle();
    }

    void TearDown() override {
        EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
        // The view goes before the fixture because its root item holds a plain pointer to the
        // fixture's model.
        view.reset();
        fixture.reset();
        Theme::instance()->setDark(false);
        Motion::setReduced(false);
    }

    // Import path, warnings watch and initial properties must all be in place before setSource(),
    // which creates the items. Set later, the appModel property would miss creation and load-time
    // warnings would go unseen.
    void show(QSize size = {1100, 820}) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        warnings->watch(*view->engine());
        view->setInitialProperties({{"appModel", QVariant::fromValue<QObject*>(fixture->model.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setColor(Theme::instance()->background());
        view->resize(size);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Milestones/MilestonesView.qml")));
        // Load errors are reported one by one first, as the check below would only say that there
        // is no root object.
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        ASSERT_NE(view->rootObject(), nullptr);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The signal is awaited only while the points are missing. If they had already arrived, it
        // might not come again and the wait would run out after five seconds.
        if (!model()->points()) {
            QSignalSpy loaded(model(), &MilestonesModel::pointsLoaded);
            EXPECT_TRUE(loaded.wait(5000));
        }
        settle();
    }

    // The model lives inside the loaded QML tree, so this needs a shown view, and the pointer ends
    // with that view.
    MilestonesModel* model() { return view->rootObject()->findChild<MilestonesModel*>("milestonesModel"); }

    // After the fixture has settled, qWait() keeps the event loop running for the given time, so
    // animations and delayed updates can proceed.
    void settle(int msecs = 500) {
        DashboardFixture::settle();
        QTest::qWait(msecs);
    }

    void screenshot(const QString& name) {
        const QString dir = screenshotDir();
        // The window colour is a plain value and not bound to the theme, so it is set again in
        // case the theme changed since show().
        view->setColor(Theme::instance()->background());
        settle(100);
        const QImage image = view->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(dir).filePath("milestones-" + name + ".png")));
    }

    // Returns the first visible match. A missing item is recorded as a failure without ending the
    // test, and callers get null, which click() turns into a fatal check of its own.
    QQuickItem* item(const char* name) {
        const QList<QQuickItem*> found = visibleNamed(view->contentItem(), QString::fromLatin1(name));
        EXPECT_FALSE(found.isEmpty()) << name;
        return found.isEmpty() ? nullptr : found.front();
    }

    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(target, nullptr);
        // The centre is mapped to scene coordinates, which in a QQuickView are the window
        // coordinates that mouseClick() expects.
        const QPoint centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(view.get(), button, Qt::NoModifier, centre);
        settle(300);
    }

    // Kite with a reached and an over goal, a bold-named app behind, all apps on pace (late enough in the
    // year) and far off for all time.
    void fillGoals() {
        // Sales add up to 151'000, of which Kite earned 150'000. That is 15 % of the all-time
        // 1'000'000 and 97 % of the yearly 155'000. Kite meets its 150'000 exactly and passes its
        // daily 100'000, while Bold has 1'000 of 10'000'000. Two of five goals are therefore
        // reached.
        const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6", 0);
        const TrackedApp bold = fixture->addApp("<b>Bold</b>", "#FF9F0A", 1);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        fixture->context().write([&] {
            fixture->addSale("k1", kite.id, now.addSecs(-30), 150'000);
            fixture->addSale("b1", bold.id, now.addSecs(-30), 1'000);
            // The goals are created on different days, nine to five days back, so no two share a
            // creation time.
            addGoal(*fixture, std::nullopt, GoalPeriod::allTime, 1'000'000,
                    QDateTime::currentDateTimeUtc().addDays(-9));
            addGoal(*fixture, std::nullopt, GoalPeriod::year, 155'000,
                    QDateTime::currentDateTimeUtc().addDays(-8));
            addGoal(*fixture, kite.id, GoalPeriod::allTime, 150'000,
                    QDateTime::currentDateTimeUtc().addDays(-7));
            addGoal(*fixture, kite.id, GoalPeriod::day, 100'000, QDateTime::currentDateTimeUtc().addDays(-6));
            addGoal(*fixture, bold.id, GoalPeriod::year, 10'000'000,
                    QDateTime::currentDateTimeUtc().addDays(-5));
        });
    }

    static inline std::unique_ptr<TemporaryHome> home;
    static inline std::unique_ptr<QmlWarnings> warnings;
    // Declared before the view, so that implicit destruction would also drop the view first.
    std::unique_ptr<DashboardFixture> fixture;
    std::unique_ptr<QQuickView> view;
};

TEST_F(MilestonesView, EmptyWithoutApps) {
    // Each theme gets a fresh view, as show() replaces the previous one. The dark view of the last
    // pass is the one used below.
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        show();
        screenshot(QStringLiteral("empty-no-apps-") + (dark ? "dark" : "light"));
    }
    // With no app in the store, neither the button nor the chips offer a goal; the way forward is
    // to add an app.
    EXPECT_FALSE(item("newMilestone")->isEnabled());
    EXPECT_TRUE(visibleNamed(view->contentItem(), "quickStartChip").isEmpty());
    click(item("addApp"));
    EXPECT_EQ(fixture->model->sidebarSelection(), SidebarItem::apps);
    EXPECT_TRUE(fixture->model->pendingAddApp());
}

TEST_F(MilestonesView, EmptyWithAppsTakesOneChip) {
    fixture->addApp("<b>Bold</b>", "#FF9F0A", 0);
    show();
    screenshot("empty-with-apps-light");
    const QList<QQuickItem*> chips = visibleNamed(view->contentItem(), "quickStartChip");
    ASSERT_EQ(chips.size(), 3);
    // The tagged app name must not reach the view through the chip's own text property, which is
    // expected to be empty or absent.
    EXPECT_EQ(chips[2]->property("text").toString(), QString());
    // A double click on a chip stores one goal.
    const QPoint centre =
        chips[0]->mapToScene(QPointF(chips[0]->width() / 2, chips[0]->height() / 2)).toPoint();
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre);
    settle();
    // The second press must not add another goal, even though the first one already replaces the
    // chips with the list.
    EXPECT_EQ(fixture->context().goals().size(), 1u);
    EXPECT_TRUE(item("goalList")->isVisible());
    EXPECT_EQ(visibleNamed(view->contentItem(), "goalCard").size(), 1);
}

TEST_F(MilestonesView, SectionsOfCards) {
    fillGoals();
    show();
    screenshot("sections-light");
    ASSERT_EQ(visibleNamed(view->contentItem(), "goalCard").size(), 5);
    // Kite's two goals are the reached ones, the exact hit and the one passed, which also accounts
    // for the two badges below.
    EXPECT_EQ(item("summaryRing")->property("text").toString(), QStringLiteral("2/5"));
    EXPECT_EQ(visibleNamed(view->contentItem(), "reachedBadge").size(), 2);
    // The bold name is shown with its tags, never as markup.
    int names = 0;
    for (QQuickItem* candidate : allItems(view->contentItem())) {
        if (candidate->property("text").toString().contains("<b>") && candidate->isVisible()) {
            ++names;
            EXPECT_EQ(candidate->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }
    // Without this count the loop would pass even if no visible item showed the name at all.
    EXPECT_GT(names, 0);

    Theme::instance()->setDark(true);
    settle();
    screenshot("sections-dark");
    Theme::instance()->setDark(false);
    // The setting changes while the view is open, so this also checks that cards on screen follow
    // it without a reload.
    UserDefaults::standard().set("privacyMode", true);
    settle();
    screenshot("sections-privacy-light");
    for (QQuickItem* amount : visibleNamed(view->contentItem(), "goalCurrent"))
        EXPECT_TRUE(amount->property("text").toString().contains(QStringLiteral("•••")));
    UserDefaults::standard().set("privacyMode", false);

    view->resize(520, 900);
    settle();
    screenshot("sections-narrow-light");
}

TEST_F(MilestonesView, ContextMenuDeletesUnderReducedMotion) {
    // Set before show(), so the view is created with reduced motion already in force.
    Motion::setReduced(true);
    const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6", 0);
    addGoal(*fixture, kite.id, GoalPeriod::month, 10'000, QDateTime::currentDateTimeUtc().addDays(-2));
    show();
    // The right button opens the card's menu, and click() waits long enough for the delete entry
    // to be visible.
    click(item("goalCard"), Qt::RightButton);
    click(item("goalMenuDelete"));
    settle();
    EXPECT_TRUE(fixture->context().goals().empty());
    // Removing the last goal has to bring the empty state back.
    EXPECT_TRUE(item("milestonesEmpty")->isVisible());
}

TEST_F(MilestonesView, EditorByKeys) {
    fixture->addApp("Kite", "#5E5CE6", 0);
    show();
    click(item("newMilestone"));
    ASSERT_NE(model()->editor(), nullptr);
    QQuickItem* amount = item("editorAmount");
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->hasActiveFocus());
    // There is no amount yet, so nothing can be saved, and delete is not offered for a goal that
    // is not stored.
    EXPECT_FALSE(item("editorSave")->isEnabled());
    EXPECT_TRUE(visibleNamed(view->contentItem(), "editorDelete").isEmpty());
    screenshot("editor-new-light");

    // "For" lists all apps, then each app.
    click(item("editorFor"));
    // Menu entries are picked by class name and text. inherits() compares names at run time, so no
    // private Qt header is needed.
    QQuickItem* kiteEntry = nullptr;
    for (QQuickItem* candidate : allItems(view->contentItem())) {
        if (candidate->isVisible() && candidate->inherits("QQuickMenuItem") &&
            candidate->property("text").toString() == QStringLiteral("Kite"))
            kiteEntry = candidate;
    }
    ASSERT_NE(kiteEntry, nullptr);
    click(kiteEntry);
    EXPECT_EQ(model()->editor()->appName(), QStringLiteral("Kite"));

    // Escape leaves the store as it was.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(model()->editor(), nullptr);
    EXPECT_TRUE(fixture->context().goals().empty());

    click(item("customMilestone"));
    ASSERT_NE(model()->editor(), nullptr);
    // No click comes before the typing, so the keys only arrive if the editor has given the amount
    // field focus by itself.
    for (const char key : std::string("1,250"))
        QTest::keyClick(view.get(), key);
    settle(100);
    EXPECT_TRUE(item("editorSave")->isEnabled());
    EXPECT_TRUE(item("editorBar")->isVisible());
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model()->editor(), nullptr);
    const std::vector<RevenueGoal> goals = fixture->context().goals();
    ASSERT_EQ(goals.size(), 1u);
    // "1,250" is read as 1'250 dollars with a grouping comma, which is 125'000 cents.
    EXPECT_EQ(goals.front().target(), (Money{125'000, "USD"}));
    // Kite was chosen in the editor closed by Escape, so that choice must not carry over into this
    // goal.
    EXPECT_FALSE(goals.front().appID);

    // A click on the card edits it; the amount is there, so the field does not take focus.
    click(item("goalCard"));
    ASSERT_NE(model()->editor(), nullptr);
    EXPECT_FALSE(item("editorAmount")->hasActiveFocus());
    EXPECT_EQ(item("editorTitle")->property("text").toString(), QStringLiteral("Edit milestone"));
    Theme::instance()->setDark(true);
    settle();
    screenshot("editor-edit-dark");
    click(item("editorSuggestion"));
    click(item("editorSave"));
    EXPECT_EQ(model()->editor(), nullptr);
    // The suggestion replaces the amount, so saving must change the stored target; which value it
    // takes is left open.
    EXPECT_NE(fixture->context().goals().front().targetMinor, 125'000);
}

} // namespace
