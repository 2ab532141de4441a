// The first run of the real main window: onboarding until it has ended, then the split view, used through
// the X server with the pointer and the keyboard as a new user would.
#include "shellfixture.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FirstRun : public testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(QDir(screenshotDir()).filePath("onboarding"));
        window = f.openMainWindow();
        ASSERT_TRUE(window);
    }

    void TearDown() override { EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString(); }

    QQuickItem* waitFor(const QString& name) {
        QQuickItem* found = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((found = visibleNamed(window->contentItem(), name).value(0)), 5000);
        }();
        return found;
    }

    bool shows(const QString& name) { return !visibleNamed(window->contentItem(), name).isEmpty(); }

    // Until the page change and the root's switch have ended.
    void settle() { QTest::qWait(1200); }

    void click(const QString& name) {
        QQuickItem* item = waitFor(name);
        ASSERT_TRUE(item) << name.toStdString();
        const QPoint at = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                      "click", "1"});
        settle();
    }

    void press(const QString& keys) {
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QProcess::execute("xdotool", {"key", "--clearmodifiers", keys});
        settle();
    }

    bool completed() { return f.defaults.boolean("onboardingCompleted").value_or(false); }

    ShellFixture f{{.firstRun = true}};
    QPointer<QQuickWindow> window;
};

TEST_F(FirstRun, ClickingThroughEndsInTheSplitView) {
    EXPECT_TRUE(waitFor("heroPage"));
    EXPECT_FALSE(shows("mainContent"));
    saveScreenshot(window, "onboarding/shell-hero");
    click("getStartedButton");
    click(shows("notNowButton") ? "notNowButton" : "continueButton");
    click("soundsGoodButton");
    EXPECT_FALSE(completed());
    click("laterButton");
    EXPECT_TRUE(completed());
    EXPECT_TRUE(waitFor("mainContent"));
    QTRY_VERIFY_WITH_TIMEOUT(!shows("onboarding"), 5000);
    saveScreenshot(window, "onboarding/shell-after");
}

TEST_F(FirstRun, ReturnAndControlBracketWalkThePages) {
    press("Return");
    EXPECT_TRUE(waitFor("notificationsPage"));
    press("ctrl+bracketleft");
    EXPECT_TRUE(waitFor("heroPage"));
    // Back is not offered on the first page.
    press("ctrl+bracketleft");
    EXPECT_TRUE(waitFor("heroPage"));
    press("Return");
    press("Return");
    EXPECT_TRUE(waitFor("privacyPage"));
    press("Return");
    EXPECT_TRUE(waitFor("firstAppPage"));
    press("Return");
    // The wizard's sheet, over the page.
    EXPECT_TRUE(waitFor("stepIndicator"));
    press("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(!shows("stepIndicator"), 5000);
    EXPECT_TRUE(waitFor("firstAppPage"));
    EXPECT_FALSE(completed());
}

TEST_F(FirstRun, TheRootFollowsThePreferenceLiveAndARelaunchStartsOver) {
    click("getStartedButton");
    EXPECT_TRUE(waitFor("notificationsPage"));
    // Quitting halfway: the next launch starts again on the hero page.
    f.shell.reset();
    f.shell = std::make_unique<AppShell>(f.engine, *f.model, *f.updater);
    window = f.openMainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitFor("heroPage"));

    f.defaults.set("onboardingCompleted", true);
    EXPECT_TRUE(waitFor("mainContent"));
    QTRY_VERIFY_WITH_TIMEOUT(!shows("onboarding"), 5000);
    // After it ended, a launch never shows it.
    f.shell.reset();
    f.shell = std::make_unique<AppShell>(f.engine, *f.model, *f.updater);
    window = f.openMainWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitFor("mainContent"));
    EXPECT_FALSE(shows("onboarding"));
    // Set back (as erasing all data may), onboarding returns on its first page.
    f.defaults.set("onboardingCompleted", false);
    EXPECT_TRUE(waitFor("heroPage"));
}

} // namespace
