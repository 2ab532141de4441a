// Onboarding's pages on the virtual display, on a real preferences file and store: each page as a PNG in
// light and dark with no QML warning, and used with clicks and keys as a new user would.
#include "core/appmodel.h"
#include "design/motion.h"
#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "onboarding/notificationsstepmodel.h"
#include "onboarding/onboardingcompletion.h"
#include "onboarding/onboardingflow.h"
#include "platform/desktopnotifications.h"
#include "platform/userdefaults.h"
#include "support/currentlocale.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"
#include "support/virtualanimationclock.h"

#include <QDir>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Loads the onboarding's QML into a real window over a temporary home, works it with clicks, keys
// or direct calls to its flow, and checks items found by object name. show() builds the window and
// has to come before the helpers that look into it or send it input. Most checks wait for settle()
// first, so that no transition is still running, while the animation tests look at it on the way.
// A settable permission object answers for the desktop throughout. After each test the window is
// destroyed, and a QML warning seen by then fails the test.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)

namespace {

using Status = NotificationsStepModel::Status;
using Step = OnboardingFlow::Step;

// A desktop that asks, whose answer the test sets; asking grants what `grantTo` says.
class FixedPermission : public NotificationPermission {
public:
    FixedPermission()
        : NotificationPermission(notifications) {}

    // Returns without waiting on anything, so the status is there as soon as the call is made and
    // the tests need no step to let it through.
    QCoro::Task<Status> readNotificationAuthorization() override { co_return answer; }
    // Changes `answer` itself, so the page's next read finds the new status. The count lets a test
    // show that nothing was asked, or just once.
    QCoro::Task<bool> requestNotificationAuthorization() override {
        ++requests;
        answer = grantTo;
        co_return true;
    }
    bool canOpenNotificationSettings() const override { return opens; }
    void openNotificationSettings() override { ++opened; }

    Status answer = Status::notDetermined;
    Status grantTo = Status::authorized;
    int requests = 0;
    // Decides whether the page may offer its button to the settings; `opened` counts the uses of
    // it without opening anything.
    bool opens = true;
    int opened = 0;

private:
    // No bus: the base's desktop is never asked.
    DesktopNotifications notifications{QDBusConnection(QStringLiteral("none"))};
};

class OnboardingViews : public testing::Test {
protected:
    // Motion, theme and permission belong to the whole process, so each test starts from known
    // values, set before a window exists to read them.
    void SetUp() override {
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        NotificationPermission::setProcessInstance(&desktop);
    }

    // The window goes first, so that warnings raised while its items are destroyed are still in
    // the list. Only then are the shared values put back and the permission's pointer cleared,
    // when no page is left to use it.
    void TearDown() override {
        view.reset();
        EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        NotificationPermission::setProcessInstance(nullptr);
    }

    // Builds a new window, replacing one from an earlier call, and returns its root, or null after
    // reporting the errors when the QML did not load. Callers therefore wrap it in ASSERT_TRUE. It
    // returns only once the window is active and the first page is at rest.
    QQuickItem* show(QSize size = {1240, 800}) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Watching starts before the source is set, or warnings from loading would be missed.
        warnings.watch(*view->engine());
        // Initial properties are used while the root object is created, so setting them after
        // setSource() would be too late.
        view->setInitialProperties({{"appModel", QVariant::fromValue<QObject*>(&model)}});
        // The root follows the window's size, which the test that resizes the window relies on.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        view->setSource(QUrl("qrc:/onboarding-tests/OnboardingFixture.qml"));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        if (!view->rootObject())
            return nullptr;
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        return view->rootObject();
    }

    // Reaches the flow through the loaded QML. It is looked up on each call, since show() replaces
    // the whole tree and an older pointer would not survive that.
    OnboardingFlow* flow() {
        QObject* onboarding = view->rootObject()->property("onboarding").value<QObject*>();
        return qobject_cast<OnboardingFlow*>(onboarding->property("flow").value<QObject*>());
    }

    // Until page changes and the mark's travel have ended.
    void settle() { QTest::qWait(1200); }

    // Looks once, without waiting, and only at visible items. Null is a useful answer here: tests
    // use it to show that something is not on the page.
    QQuickItem* item(const QString& name) {
        const QList<QQuickItem*> found = visibleNamed(view->contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Waits for a visible item of that name.
    QQuickItem* waitFor(const QString& name) {
        QQuickItem* found = nullptr;
        // On a timeout QTRY_VERIFY leaves the enclosing function with a plain return, which a
        // function returning a pointer can't do. The lambda takes that return, and `found` stays
        // null for the caller.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((found = item(name)), 5000); }();
        return found;
    }

    void click(const QString& name) {
        QQuickItem* target = waitFor(name);
        // Leaves click() alone when the item never came; the test itself goes on to its next
        // check.
        ASSERT_TRUE(target) << name.toStdString();
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(target));
    }

    // Shortcuts answer only in the active window.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        view->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view.get(), Qt::Key(key), modifiers);
    }

    static std::string accessibleName(QQuickItem* item) {
        // Accessible is an attached property, so its name can only be resolved with the QML
        // context of the item.
        return QQmlProperty(item, "Accessible.name", qmlContext(item)).read().toString().toStdString();
    }

    // The page item on screen.
    std::string pageName() {
        QObject* onboarding = view->rootObject()->property("onboarding").value<QObject*>();
        auto* page = onboarding->property("page").value<QQuickItem*>();
        // Empty when no page is set, so that a comparison fails with a readable message instead of
        // a crash.
        return page ? page->objectName().toStdString() : std::string();
    }

    void screenshot(const QString& name, QQuickItem* part = nullptr) {
        QImage image = view->grabWindow();
        ASSERT_FALSE(image.isNull());
        if (part) {
            // The part's box is carried over to the scene, whose origin is the image's corner, and
            // widened to whole pixels so that no edge is cut. This counts one image pixel to one
            // scene unit.
            const QRectF box = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
            image = image.copy(box.toAlignedRect());
        }
        const QString dir = QDir(screenshotDir()).filePath("onboarding");
        QDir().mkpath(dir);
        // The theme is part of the file name, so the same call in both themes gives two files,
        // such as page-hero-light.png and page-hero-dark.png.
        const QString suffix = Theme::instance()->dark() ? "-dark" : "-light";
        EXPECT_TRUE(image.save(QDir(dir).filePath(name + suffix + ".png")));
    }

    // The texts compared below are English, so the locale is fixed before anything else is built.
    // The window is the last member, made after all that its pages read and destroyed before it.
    CurrentLocale english{"en_US"};
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    AppModel model{defaults};
    FixedPermission desktop;
    QmlWarnings warnings;
    std::unique_ptr<QQuickView> view;
};

TEST_F(OnboardingViews, EveryPageLightAndDark) {
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        ASSERT_TRUE(show());
        desktop.answer = Status::authorized;
        const char* pages[] = {"hero", "notifications", "privacy", "firstApp"};
        for (const char* page : pages) {
            screenshot(QString("page-") + page);
            // On the last page this does nothing, so the loop needs no special case for its end.
            flow()->advanceStep();
            settle();
        }
        view.reset();
    }
    // Under reduced motion the hero page holds the demo's still frame.
    Theme::instance()->setDark(false);
    // Set before the window is built, so that the hero page starts under reduced motion and never
    // begins to move.
    Motion::setReduced(true);
    ASSERT_TRUE(show());
    screenshot("page-hero-reduced-motion");
}

TEST_F(OnboardingViews, TheDotsAndTheTopBarFollowThePage) {
    ASSERT_TRUE(show());
    // The hero page is shown without the top bar.
    EXPECT_EQ(item("topBar"), nullptr);
    EXPECT_EQ(pageName(), "heroPage");
    struct Move {
        const char* button;
        const char* page;
        int dot;
    };
    // Only the pages' own buttons are used. "Not now" is there because the desktop is still
    // undecided by default.
    const Move moves[] = {{"getStartedButton", "notificationsPage", 1},
                          {"notNowButton", "privacyPage", 2},
                          {"soundsGoodButton", "firstAppPage", 3}};
    for (const Move& move : moves) {
        click(move.button);
        settle();
        EXPECT_EQ(pageName(), move.page);
        QQuickItem* dots = waitFor("pageDots");
        ASSERT_TRUE(dots);
        // `dot` counts from 0 and the spoken text from 1: dot 1 reads "Step 2 of 4".
        EXPECT_EQ(accessibleName(dots), QString("Step %1 of 4").arg(move.dot + 1).toStdString());
        const QList<QQuickItem*> bars = visibleNamed(dots, "pageDot");
        // The loop below reads four bars by index, so a different number has to stop the test
        // here. The current page's bar is 18 wide and the others 6.
        ASSERT_EQ(bars.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bars[i]->width(), i == move.dot ? 18 : 6) << move.page << " dot " << i;
    }
    // "Not now" went on without asking.
    EXPECT_EQ(desktop.requests, 0);
}

TEST_F(OnboardingViews, PagesSlideInFromTheSideTheyComeFrom) {
    ASSERT_TRUE(show());
    struct Change {
        bool advance;
        bool reduced;
        const char* entering;
        // The sign of the entering page's offset while it moves: +1 from the trailing edge, −1 from the
        // leading one, 0 for a cross-fade in place.
        int side;
    };
    // Each change starts on the page where the last one ended: to the notifications page and back
    // with movement, then the same way under reduced motion.
    const Change changes[] = {{true, false, "notificationsPage", 1},
                              {false, false, "heroPage", -1},
                              {true, true, "notificationsPage", 0},
                              {false, true, "heroPage", 0}};
    for (const Change& change : changes) {
        Motion::setReduced(change.reduced);
        change.advance ? flow()->advanceStep() : flow()->previousStep();
        // Read at once: a loaded machine may skip past a short transition while a test waits.
        QCoreApplication::processEvents();
        QQuickItem* entering = item(change.entering);
        ASSERT_TRUE(entering) << change.entering;
        const double x = entering->x();
        // One pixel of tolerance on either side: an x of 40 counts as 1, −40 as −1 and 0.5 as 0.
        EXPECT_EQ(x > 1 ? 1 : x < -1 ? -1 : 0, change.side) << change.entering << " at x " << x;
        // The page fades in all four cases. For the two without movement this alone shows that the
        // transition was caught under way, as x is 0 at its end too.
        EXPECT_LT(entering->opacity(), 1.0);
        settle();
        EXPECT_EQ(entering->x(), 0);
        EXPECT_EQ(entering->opacity(), 1.0);
    }
}

TEST_F(OnboardingViews, TheNotificationsPageAsksOnlyWhenAStyleNeedsIt) {
    ASSERT_TRUE(show());
    flow()->advanceStep();
    settle();
    // Nothing stored: Both is chosen, and the desktop has not decided yet.
    EXPECT_TRUE(waitFor("styleCard-both")->property("isSelected").toBool());
    EXPECT_TRUE(waitFor("allowButton"));
    EXPECT_TRUE(item("notNowButton"));
    EXPECT_FALSE(item("continueButton"));
    screenshot("notifications-not-determined");

    // Each status line sits in the middle of its area, as wide as what it says.
    const auto expectCentred = [&](const char* name) {
        QQuickItem* label = waitFor(name);
        QQuickItem* area = item("statusArea");
        ASSERT_TRUE(label && area) << name;
        // A label stretched over the area would have the same middle even with its text at one
        // side, so its width is checked against its natural one first.
        EXPECT_NEAR(label->width(), label->implicitWidth(), 1) << name;
        // Label and area may have different parents, so both middles are taken in scene
        // coordinates.
        const double middle = label->mapToScene(QPointF(label->width() / 2, 0)).x();
        EXPECT_NEAR(middle, area->mapToScene(QPointF(area->width() / 2, 0)).x(), 1) << name;
    };
    click("styleCard-island");
    EXPECT_TRUE(waitFor("islandNeedsNoPermission"));
    expectCentred("islandNeedsNoPermission");
    screenshot("notifications-island");
    EXPECT_TRUE(waitFor("continueButton"));
    // Checked after waiting for the button that takes its place; asked straight after the click,
    // this could still find the old one.
    EXPECT_FALSE(item("allowButton"));
    EXPECT_EQ(defaults.string("alertStyle"), "island");

    click("styleCard-notification");
    EXPECT_TRUE(waitFor("allowButton"));
    EXPECT_EQ(defaults.string("alertStyle"), "notification");

    // Asking grants the permission at once, and the page stays where it is to show the new status.
    // Going on is left to the user.
    click("allowButton");
    EXPECT_TRUE(waitFor("notificationsOn"));
    expectCentred("notificationsOn");
    EXPECT_TRUE(waitFor("continueButton"));
    EXPECT_EQ(desktop.requests, 1);
    EXPECT_EQ(pageName(), "notificationsPage");
    screenshot("notifications-on");
    // The green line is the gain colour made readable on the page, in either appearance.
    EXPECT_EQ(item("notificationsOn")->property("tint").value<QColor>(), Theme::instance()->positiveText());
    Theme::instance()->setDark(true);
    // Gives the colours time to change before the dark picture is taken.
    QTest::qWait(200);
    screenshot("notifications-on");
    Theme::instance()->setDark(false);
    // Return presses the page's main button, which is now Continue. The count below stays at 1, so
    // the key did not ask a second time.
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(pageName(), "privacyPage");
    EXPECT_EQ(desktop.requests, 1);
}

// Choosing the island on an undecided desktop, on a clock of the test's own: the island's check replaces
// its circle, growing in as the circle shrinks away, and the new status line fades in; under reduced motion
// the symbols only cross-fade. Start, middle and end are saved as frames.
TEST_F(OnboardingViews, AStyleChangeReplacesTheCheckAndFadesTheStatusIn) {
    VirtualAnimationClock clock;
    // One step of the test's own time. The short real wait lets pending events and timers run
    // first, then the animations move by exactly `msecs`, and the last call delivers what that set
    // off. run(0) brings the window up to date without moving any animation on.
    const auto run = [&](int msecs) {
        QTest::qWait(20);
        clock.advance(msecs);
        QCoreApplication::processEvents();
    };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        // The round before ended with the island stored, so the choice is put back before the page
        // is built.
        defaults.set("alertStyle", QStringLiteral("both"));
        ASSERT_TRUE(show());
        flow()->advanceStep();
        // Until the page has come in, and no further: see VirtualAnimationClock.
        QQuickItem* page = nullptr;
        // At most 200 steps of 16 ms, 3.2 seconds of the test's clock, so a page that never
        // arrives fails the assertion below instead of hanging the test.
        for (int step = 0; step < 200; ++step) {
            run(16);
            page = item("notificationsPage");
            if (page && page->x() == 0 && page->opacity() == 1)
                break;
        }
        ASSERT_TRUE(page && page->x() == 0 && page->opacity() == 1);
        QQuickItem* card = item("styleCard-island");
        ASSERT_TRUE(card);
        // value(0) gives null for an empty list, where first() would be an error.
        QQuickItem* mark = visibleNamed(card, "selectionMark").value(0);
        ASSERT_TRUE(mark);
        QQuickItem* coming = visibleNamed(mark, "comingSymbol").value(0);
        QQuickItem* leaving = visibleNamed(mark, "leavingSymbol").value(0);
        ASSERT_TRUE(coming && leaving);
        // At rest the mark shows its symbol in the `coming` item. A change hands the old name over
        // to `leaving` and gives `coming` the new one, so both pointers stay good through the
        // click.
        EXPECT_EQ(coming->property("name").toString(), "circle");

        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(card));
        const QString name = reduced ? "style-change-reduced-" : "style-change-";
        // No time has passed on the clock: the symbols have changed places, but the new one must
        // still be invisible.
        run(0);
        EXPECT_EQ(coming->property("name").toString(), "checkmark.circle.fill");
        EXPECT_EQ(leaving->property("name").toString(), "circle");
        EXPECT_EQ(coming->opacity(), 0);
        screenshot(name + "start");
        const int duration = Motion::instance()->snappy().duration;
        int elapsed = 0;
        // Looks for the middle by what is seen and not by a fixed time, so the easing curve may
        // change. It stops at the first 8 ms step where the new symbol has an opacity of at least
        // 0.45, or when the whole duration is used up.
        for (; elapsed < duration && coming->opacity() < 0.45; elapsed += 8)
            run(8);
        // The values are copied while the animation stands still, because the clock is moved to
        // the end before they are checked.
        const double opacity = coming->opacity();
        const double scale = coming->scale();
        const double leavingOpacity = leaving->opacity();
        QQuickItem* status = item("islandNeedsNoPermission");
        ASSERT_TRUE(status);
        // The fade is applied to the line's parent, so the opacity is read there.
        const double statusOpacity = status->parentItem()->opacity();
        screenshot(name + "middle");
        // Only the rest of the time: with a duration of 240 ms and the middle found at 96, it
        // moves on by 144. The checks for the end then also show that the animation takes no
        // longer than it should.
        run(duration - elapsed);
        screenshot(name + "end");
        EXPECT_GT(opacity, 0);
        EXPECT_LT(opacity, 1);
        EXPECT_GT(leavingOpacity, 0);
        EXPECT_LT(leavingOpacity, 1);
        EXPECT_GT(statusOpacity, 0);
        EXPECT_LT(statusOpacity, 1);
        if (reduced) {
            EXPECT_EQ(scale, 1) << "no movement, only the fade";
        } else {
            // The new symbol has started to grow but has not reached its full size.
            EXPECT_GT(scale, 0.4);
            EXPECT_LT(scale, 1);
        }
        EXPECT_EQ(coming->opacity(), 1);
        EXPECT_EQ(coming->scale(), 1);
        EXPECT_EQ(leaving->opacity(), 0);
        EXPECT_EQ(status->parentItem()->opacity(), 1);
        EXPECT_TRUE(item("continueButton"));
        // The window goes before the next round changes the motion setting, and at the end before
        // the clock it runs on.
        view.reset();
    }
}

TEST_F(OnboardingViews, ADeniedDesktopShowsNotificationsOff) {
    // Set before the window is built, so the page's first read already finds it.
    desktop.answer = Status::denied;
    ASSERT_TRUE(show());
    flow()->advanceStep();
    settle();
    EXPECT_TRUE(waitFor("notificationsOff"));
    EXPECT_TRUE(item("continueButton"));
    EXPECT_TRUE(item("loginToggle"));
    screenshot("notifications-denied");
    click("openSettingsButton");
    // The button only reached the permission object, which counted it. Nothing was really opened,
    // and the status is still denied.
    EXPECT_EQ(desktop.opened, 1);
    // Coming back from the settings reads nothing again.
    EXPECT_TRUE(item("notificationsOff"));
    // The window is built anew after this change, so the page asks afresh whether settings can be
    // opened. The notice stays; only its button is gone.
    desktop.opens = false;
    view.reset();
    ASSERT_TRUE(show());
    flow()->advanceStep();
    settle();
    EXPECT_TRUE(waitFor("notificationsOff"));
    EXPECT_FALSE(item("openSettingsButton"));
}

TEST_F(OnboardingViews, ThreeAlertStylePreviewsOfEqualHeight) {
    ASSERT_TRUE(show());
    flow()->advanceStep();
    settle();
    struct Preview {
        const char* style;
        bool notch;
        bool island;
        // No value means that the preview has no banner at all, which is different from a banner
        // at 0.
        std::optional<int> bannerTop;
    };
    // The expected tops are 4 more than the heights checked below: 9 + 4 = 13 for the style with
    // the notch and 26 + 4 = 30 for the one with both island and banner.
    const Preview previews[] = {
        {"island", false, true, std::nullopt}, {"notification", true, false, 13}, {"both", false, true, 30}};
    // Negative until the first card has been measured; the later cards are compared with that one.
    double height = -1;
    for (const Preview& preview : previews) {
        QQuickItem* card = waitFor(QString("styleCard-") + preview.style);
        ASSERT_TRUE(card);
        if (height < 0)
            height = card->height();
        EXPECT_EQ(card->height(), height) << preview.style;
        QQuickItem* notch = visibleNamed(card, "previewNotch").value(0);
        QQuickItem* island = visibleNamed(card, "previewIsland").value(0);
        QQuickItem* banner = visibleNamed(card, "previewBanner").value(0);
        EXPECT_EQ(notch != nullptr, preview.notch) << preview.style;
        EXPECT_EQ(island != nullptr, preview.island) << preview.style;
        if (notch)
            EXPECT_EQ(QSizeF(notch->width(), notch->height()), QSizeF(30, 9));
        if (island)
            EXPECT_EQ(QSizeF(island->width(), island->height()), QSizeF(70, 26));
        // Presence is asserted before the position, because the next line reads both the banner
        // and its expected top.
        ASSERT_EQ(banner != nullptr, preview.bannerTop.has_value()) << preview.style;
        if (banner)
            EXPECT_EQ(banner->y(), *preview.bannerTop) << preview.style;
        for (const bool dark : {false, true}) {
            Theme::instance()->setDark(dark);
            QTest::qWait(100);
            screenshot(QString("preview-") + preview.style, card);
        }
        // Back to light, so that each card is measured in the same theme.
        Theme::instance()->setDark(false);
    }
}

TEST_F(OnboardingViews, KeysWalkThePagesAndBackIsNotOfferedOnTheHeroPage) {
    // With permission already given, Return on the notifications page means Continue. On an
    // undecided desktop the page offers to ask instead.
    desktop.answer = Status::authorized;
    ASSERT_TRUE(show());
    // Control and the left bracket go back a page elsewhere, as the walk below shows. On the hero
    // page they must change nothing.
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    settle();
    EXPECT_EQ(pageName(), "heroPage");
    // −1 stands for the key combination that goes back. Both arrays run in step: the third entry
    // goes from privacy back to notifications, and two more Returns then reach the last page.
    const int keys[] = {Qt::Key_Return, Qt::Key_Return, -1, Qt::Key_Return, Qt::Key_Return};
    const char* pages[] = {"notificationsPage", "privacyPage", "notificationsPage", "privacyPage",
                           "firstAppPage"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        keys[i] < 0 ? key(Qt::Key_BracketLeft, Qt::ControlModifier) : key(keys[i]);
        settle();
        EXPECT_EQ(pageName(), pages[i]) << "after key " << i;
    }
    EXPECT_EQ(desktop.requests, 0);
}

TEST_F(OnboardingViews, CancellingTheWizardKeepsTheLastPageAndDoneEndsOnboarding) {
    ASSERT_TRUE(show());
    // Watches the same model as the pages, so it sees what the application around them would see.
    OnboardingCompletion completion;
    completion.setModel(&model);
    for (int i = 0; i < 3; ++i)
        flow()->advanceStep();
    settle();
    // Twice, because a sheet that was cancelled has to open again.
    for (int round = 0; round < 2; ++round) {
        click("addAppButton");
        // The sheet's cancel button serves as the sign that the wizard is open.
        QQuickItem* sheet = waitFor("cancelButton");
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(flow()->showingAddApp());
        if (round == 0)
            screenshot("first-app-wizard");
        click("cancelButton");
        // Closing takes time, so the flow's flag is waited for and not read at once.
        QTRY_VERIFY_WITH_TIMEOUT(!flow()->showingAddApp(), 5000);
        settle();
        EXPECT_EQ(pageName(), "firstAppPage");
        EXPECT_FALSE(completion.completed());
        EXPECT_FALSE(defaults.hasStoredValue(OnboardingCompletion::key));
    }
    // The wizard's Done: its finish action, then the sheet closes.
    click("addAppButton");
    QObject* sheet = nullptr;
    // The sheet is found again through the page's property, and waited for, since the click only
    // starts its opening.
    QTRY_VERIFY_WITH_TIMEOUT((sheet = view->rootObject()
                                          ->property("onboarding")
                                          .value<QObject*>()
                                          ->property("addAppSheet")
                                          .value<QObject*>()),
                             5000);
    // Calls the sheet's finish action directly, so the wizard need not be filled in. Completion is
    // checked right after, without waiting, while the closing of the sheet is waited for.
    QMetaObject::invokeMethod(sheet, "finished");
    QMetaObject::invokeMethod(sheet, "close");
    EXPECT_TRUE(completion.completed());
    QTRY_VERIFY_WITH_TIMEOUT(!flow()->showingAddApp(), 5000);
}

TEST_F(OnboardingViews, LaterEndsOnboardingWithoutAnApp) {
    ASSERT_TRUE(show());
    for (int i = 0; i < 3; ++i)
        flow()->advanceStep();
    settle();
    click("laterButton");
    // Stored as soon as the click is handled; the empty list below shows that the onboarding can
    // end with no app made.
    EXPECT_EQ(defaults.boolean(OnboardingCompletion::key), true);
    EXPECT_TRUE(model.store().mainContext().apps().empty());
}

TEST_F(OnboardingViews, TheMarkTravelsBetweenItsPlacesAndJumpsOnResize) {
    ASSERT_TRUE(show());
    QQuickItem* mark = waitFor("brandMark");
    ASSERT_TRUE(mark);
    // Mark and slot are both turned into scene rectangles, so that place and size can be compared
    // in one step although their parents differ.
    const auto placeOf = [](QQuickItem* slot) {
        return slot->mapRectToScene(QRectF(0, 0, slot->width(), slot->height()));
    };
    const auto markBox = [&] { return mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())); };
    EXPECT_EQ(markBox(), placeOf(waitFor("heroMarkSlot")));
    flow()->advanceStep();
    QTest::qWait(120);
    // Read part way through the travel. A width strictly between the two bounds shows that the
    // mark changes its size on the way and does not jump.
    const QRectF midway = markBox();
    EXPECT_GT(midway.width(), 28);
    EXPECT_LT(midway.width(), 72);
    // The slot is looked up again on each try, because it may itself move while its page and bar
    // come in. The boxes have to match exactly, not nearly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return markBox() == placeOf(waitFor("barMarkSlot")); }, 10000));
    view->resize(900, 600);
    // Much shorter than the 120 ms after which the mark was still on its way above, so a mark that
    // travelled to its new place would not be there yet.
    QTest::qWait(50);
    EXPECT_EQ(markBox(), placeOf(waitFor("barMarkSlot")));
    flow()->previousStep();
    EXPECT_TRUE(QTest::qWaitFor([&] { return markBox() == placeOf(waitFor("heroMarkSlot")); }, 10000));
    // The same on the hero page, this time with a window that grows.
    view->resize(1400, 900);
    QTest::qWait(50);
    EXPECT_EQ(markBox(), placeOf(waitFor("heroMarkSlot")));
    screenshot("page-hero-wide");
}

} // namespace
