#include "shellfixture.h"

#include "design/motion.h"
#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "support/fakeportal.h"
#include "support/quickitems.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The portal on a thread of its own, started and stopped with the test.
class PortalThread {
public:
    PortalThread(uint colorScheme, uint contrast)
        : m_portal(colorScheme, contrast) {
        m_portal.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_portal, [this] { m_started = m_portal.start(); }, Qt::BlockingQueuedConnection);
    }
    ~PortalThread() {
        QMetaObject::invokeMethod(
            &m_portal, [this] { m_portal.stop(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool started() const { return m_started; }
    void announce(const QString& key, uint value) {
        QMetaObject::invokeMethod(
            &m_portal, [=, this] { m_portal.announce(key, value); }, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    FakePortal m_portal;
    bool m_started = false;
};

// The colour the window shows at a point of its content: what the user sees there.
QColor shownAt(QQuickWindow* window, QPoint point) {
    return window->grabWindow().pixelColor(point);
}

// A point of the sidebar's own surface, below its rows and above its foot.
QPoint sidebarPoint(QQuickWindow* window) {
    return {100, window->height() - 80};
}

// Every text the window shows.
QStringList shownTexts(QQuickWindow* window) {
    QStringList texts;
    for (QQuickItem* item : allItems(window->contentItem())) {
        const QVariant text = item->property("text");
        if (item->isVisible() && text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts << text.toString();
    }
    return texts;
}

bool showsAmount(QQuickWindow* window) {
    for (const QString& text : shownTexts(window)) {
        if (text.contains(u"4,321") || text.contains(u"12,963"))
            return true;
    }
    return false;
}

} // namespace

// The desktop's portal decides the appearance and the shell follows it live, with the keyboard in the
// sidebar.
TEST(ShellAppearance, ThePortalsDarkAndContrastReachTheWholeShell) {
    PortalThread portal(1, 1);
    ASSERT_TRUE(portal.started());
    Theme* theme = Theme::instance();
    theme->readDesktop();
    ASSERT_TRUE(theme->dark());
    ASSERT_TRUE(theme->highContrast());

    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    QTest::keyClick(window, Qt::Key_Tab);
    const QPoint sidebar = sidebarPoint(window);
    EXPECT_LT(shownAt(window, sidebar).lightnessF(), 0.5);
    saveScreenshot(window, "shell-portal-dark-increased-contrast");

    QSignalSpy changes(theme, &Theme::changed);
    portal.announce("color-scheme", 2);
    ASSERT_TRUE(changes.wait(5000));
    portal.announce("contrast", 0);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_FALSE(theme->dark());
    EXPECT_FALSE(theme->highContrast());
    EXPECT_GT(shownAt(window, sidebar).lightnessF(), 0.5);
    saveScreenshot(window, "shell-portal-light");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// Run alone, under GTK's dark theme and no portal: the desktop's palette is all there is to go by.
TEST(ShellGtkDark, TheGtkDarkPaletteDarkensTheShell) {
    ASSERT_LT(QGuiApplication::palette().color(QPalette::Window).lightnessF(), 0.5)
        << "run with QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark";
    Theme* theme = Theme::instance();
    theme->readDesktop();
    EXPECT_TRUE(theme->dark());

    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_LT(shownAt(window, sidebarPoint(window)).lightnessF(), 0.5);
    saveScreenshot(window, "shell-gtk-dark");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// Privacy mode hides every amount of the shell at once and brings them back; reduced motion changes screens
// without a transition left running.
TEST(ShellAppearance, PrivacyModeAndReducedMotionOverTheWholeShell) {
    Theme::instance()->setDark(false);
    ShellFixture f;
    f.addAppWithSales(3, 432100);
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    f.model->selectSidebarItem("overview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsAmount(window); }, 5000))
        << shownTexts(window).join(" | ").toStdString();

    f.defaults.set("privacyMode", true);
    UserDefaults::standard().set("privacyMode", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsAmount(window); }, 5000))
        << shownTexts(window).join(" | ").toStdString();
    saveScreenshot(window, "shell-overview-private");
    f.defaults.set("privacyMode", false);
    UserDefaults::standard().set("privacyMode", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsAmount(window); }, 5000));

    Motion::setReduced(true);
    QTest::keyClick(window, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::liveFeed);
    saveScreenshot(window, "shell-live-feed-reduced-motion");
    Motion::setReduced(false);
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}
