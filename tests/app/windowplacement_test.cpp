// The windows where the desktop expects them, under a real window manager on the test's display: a
// minimized main window comes back from the tray and from a second launch, and Settings, About and the
// share studio belong to the window they were asked for from and open over it.
#include "shellfixture.h"

#include "platform/singleinstance.h"
#include "platform/x11windowshape.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// The window named by a WINDOW property, as the window manager reads it.
quint32 windowProperty(quint32 window, const char* name) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, window, atom(name), XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

// A text property of a window, as the window manager reads it.
QByteArray textProperty(quint32 window, const char* name) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection(),
            xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Openbox on the test's display for the life of the object, so that minimizing and stacking are real.
class WindowManager {
public:
    WindowManager() {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted())
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
        m_running =
            QTest::qWaitFor([&] { return windowProperty(root, "_NET_SUPPORTING_WM_CHECK") != 0; }, 10000);
    }
    ~WindowManager() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    bool running() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

QString windowID(QWindow* window) {
    return QString::number(window->winId());
}

// Asked again while the window manager is still busy with the window's last change, which it may drop.
bool minimize(QWindow* window) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess::execute(QStringLiteral("xdotool"), {"windowminimize", windowID(window)});
        if (QTest::qWaitFor([&] { return window->windowStates().testFlag(Qt::WindowMinimized); }, 1000))
            return true;
    }
    return false;
}

bool restoredAndActive(QWindow* window) {
    return QTest::qWaitFor(
        [&] {
            return !window->windowStates().testFlag(Qt::WindowMinimized) && window->isExposed() &&
                   window->isActive();
        },
        5000);
}

// The centre of `window` lies within a few pixels of the centre of `over`.
void expectCentredOver(QWindow* window, QWindow* over) {
    const QPoint offset = window->frameGeometry().center() - over->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 8) << offset.x() << "," << offset.y();
}

class Placement : public testing::Test {
protected:
    void SetUp() override {
        if (!manager.running())
            GTEST_SKIP() << "needs openbox (scripts/install-deps)";
        main = f.openMainWindow();
        ASSERT_TRUE(main);
    }
    void TearDown() override {
        if (manager.running())
            EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
    }

    WindowManager manager;
    ShellFixture f;
    QPointer<QQuickWindow> main;
};

TEST_F(Placement, TheTrayAndASecondLaunchBringAMinimizedWindowBack) {
    ASSERT_TRUE(minimize(main));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isActive(); }, 5000));
    f.shell->openAction().trigger();
    EXPECT_TRUE(restoredAndActive(main)) << "from the tray's Open Pennyloft";
    EXPECT_EQ(f.shell->mainWindow(), main) << "the same window, not a new one";

    // A second launch asks the running copy forward with its launcher's token.
    SingleInstance instance(QDBusConnection::sessionBus(), QDir::tempPath());
    ASSERT_TRUE(instance.claim());
    QByteArray token;
    QObject::connect(&instance, &SingleInstance::activationRequested, f.shell.get(),
                     [&](const QByteArray& given) {
                         token = given;
                         f.shell->openMainWindow(given);
                     });
    ASSERT_TRUE(minimize(main));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DESKTOP_STARTUP_ID", "launcher-1_TIME0");
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(PENNYLOFT_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(120'000)) << second.errorString().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(restoredAndActive(main)) << "from a second launch";
    EXPECT_EQ(token, "launcher-1_TIME0");
}

TEST_F(Placement, AMaximizedWindowComesBackMaximizedWithTheNotificationsToken) {
    main->showMaximized();
    // Qt reports the state asked for at once; the window manager's own word comes later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return X11WindowShape::hasState(connection(), quint32(main->winId()),
                                            "_NET_WM_STATE_MAXIMIZED_VERT");
        },
        5000));
    ASSERT_TRUE(minimize(main));
    // As a notification's Open does, with the token its server gave.
    f.shell->takeActivationToken("notification-1_TIME0");
    f.model->openMainWindow();

    EXPECT_TRUE(restoredAndActive(main));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowStates().testFlag(Qt::WindowMaximized); }, 5000))
        << int(main->windowStates());
    EXPECT_EQ(textProperty(quint32(main->winId()), "_NET_STARTUP_ID"), "notification-1_TIME0");
}

TEST_F(Placement, SettingsAboutAndTheStudioOpenOverTheWindowThatAskedForThem) {
    QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
    QPointer<QQuickWindow> settings = f.shell->settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    EXPECT_EQ(settings->transientParent(), main.data());
    EXPECT_EQ(windowProperty(quint32(settings->winId()), "WM_TRANSIENT_FOR"), quint32(main->winId()));
    expectCentredOver(settings, main);
    // The desktop as the user sees it: Settings over the middle of the main window, in openbox's frames.
    QTest::qWait(300);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotDir() +
                                                                     "/settings-over-main-window.png"));
    settings->close();
    QTRY_VERIFY(settings.isNull());

    f.shell->openAboutWindow();
    QQuickWindow* about = f.shell->aboutWindow();
    ASSERT_TRUE(about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->transientParent(), main.data());
    expectCentredOver(about, main);
    about->close();

    f.model->shareRecap();
    QQuickWindow* studio = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            studio = window->objectName() == "shareStudio" ? qobject_cast<QQuickWindow*>(window) : studio;
        return studio && studio->isExposed();
    }));
    EXPECT_EQ(windowProperty(quint32(studio->winId()), "WM_TRANSIENT_FOR"), quint32(main->winId()));
    expectCentredOver(studio, main);
    // The studio answers the application's commands too.
    studio->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(studio));
    QTest::keyClick(studio, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::liveFeed);
    studio->close();
}

TEST_F(Placement, SettingsAskedForFromTheTrayStandsAlone) {
    // The tray's menu has the keyboard's window out of the way: nothing of ours is focused.
    main->close();
    QTRY_VERIFY(main.isNull());
    f.shell->openSettingsWindow();
    QQuickWindow* settings = f.shell->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->transientParent(), nullptr);
}

} // namespace
