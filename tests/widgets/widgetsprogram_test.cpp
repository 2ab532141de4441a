/*
 * These tests start the built widgets program as a separate process and judge it from outside,
 * through the X server, its exit code and the files it shares with the test. Each writes a widget
 * list into a temporary home first, then starts the program and waits for its windows. One test
 * compares real screen pixels on a private X server, with and without a compositor; the other uses
 * the ordinary display and starts the program twice.
 */
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"
#include "widgets/revenuewidget.h"
#include "widgets/widgethost.h"
#include "widgets/widgetinstancefile.h"
#include "x11windows.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The process belongs to `owner`, so it is also ended when a failing ASSERT leaves the test early.
// The environment is copied at this call, so anything the test changes in its own has to be
// changed before. An empty display keeps the inherited one.
QProcess* startProgram(QObject* owner, const QByteArray& display = {}) {
    auto* process = new QProcess(owner);
    process->setProgram(QStringLiteral(PENNYLOFT_WIDGETS_PROGRAM));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QUICK_BACKEND", "software");
    // A platform chosen for the test process must not carry over, as the program has to open real
    // X windows.
    environment.remove("QT_QPA_PLATFORM");
    if (!display.isEmpty())
        environment.insert("DISPLAY", QString::fromLatin1(display));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    return process;
}

// An X server of the test's own, so that a compositor started on it changes no other suite's windows.
class PrivateDisplay {
public:
    PrivateDisplay() {
        // The server writes its display number to the descriptor it is given: here its standard output.
        m_server.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        // The server picks a free number and reports it once it is ready, so this also waits for
        // the start. A line "99" becomes the name ":99". If nothing arrives within ten seconds the
        // name stays empty, which the test checks.
        if (m_server.waitForReadyRead(10000))
            m_name = ":" + m_server.readLine().trimmed();
    }
    // Waits for the server to end, so that it is not still running when the QProcess is destroyed.
    ~PrivateDisplay() {
        m_server.terminate();
        m_server.waitForFinished();
    }
    const QByteArray& name() const { return m_name; }

private:
    QProcess m_server;
    QByteArray m_name;
};

WidgetInstance largeWidgetAt(QPoint position) {
    return {.id = QStringLiteral("w1"),
            .kind = RevenueWidget::kind,
            .family = WidgetFamily::large,
            .configuration = {},
            .position = position};
}

} // namespace

// With a compositor the window has an alpha channel and its corners are blended away; without one it is cut
// to its rounded shape. Either way the desktop shows in the corners, never black.
class WidgetsProgramOnADisplay : public testing::TestWithParam<bool> {};

TEST_P(WidgetsProgramOnADisplay, ShowsTheDesktopInItsCorners) {
    const bool composited = GetParam();
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus; scripts/test provides one";
    TemporaryHome home;
    const QPoint origin(100, 100);
    ASSERT_TRUE(WidgetInstanceFile::write({largeWidgetAt(origin)}, WidgetInstanceFile::path()));
    // Locals are destroyed in reverse order, so the program, the compositor and the X connection
    // are gone before this server stops.
    PrivateDisplay display;
    ASSERT_FALSE(display.name().isEmpty());
    X11Windows x11(display.name());
    ASSERT_TRUE(x11.connected());
    const QRgb desktop = qRgb(0x33, 0x66, 0xCC);
    x11.setRootColor(desktop);

    QProcess compositor;
    if (composited) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromLatin1(display.name()));
        compositor.setProcessEnvironment(environment);
        compositor.start(QStringLiteral("xcompmgr"), {});
        ASSERT_TRUE(compositor.waitForStarted());
        // The process having started is not enough. The compositor must have announced itself
        // before the program opens its window, since the window's form depends on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return x11.compositorPresent(); }, 10000));
    }

    QObject owner;
    QProcess* program = startProgram(&owner, display.name());
    ASSERT_TRUE(program->waitForStarted(10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return x11.mappedWindowsOf(program->processId()).size() == 1; }, 30000));
    // A window with an alpha channel has 32 bits per pixel; one cut to shape uses the screen's own
    // 24.
    EXPECT_EQ(x11.depth(x11.mappedWindowsOf(program->processId()).first()), composited ? 32 : 24);

    const QRect frame(origin, QSize(364, 382));
    const QPoint centre = frame.center();
    // The desktop as shown beside the widget: a compositor paints the root's background itself.
    const auto pixel = [&](QPoint point) { return x11.screenImage(QRect(point, QSize(1, 1))).pixel(0, 0); };
    // A point at (95, 95), five pixels outside the widget's top left corner at (100, 100).
    const QRgb beside = pixel(frame.topLeft() - QPoint(5, 5));
    if (!composited)
        EXPECT_EQ(QColor(beside), QColor(desktop));
    // A mapped window may not be painted yet. Once its centre differs from the desktop, the widget
    // has been drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixel(centre) != beside; }, 10000));
    // The picture includes ten pixels of desktop on each side, so a screen point is found in it by
    // subtracting the frame's corner and adding ten: (102, 102) becomes (12, 12).
    const QImage shown = x11.screenImage(frame.adjusted(-10, -10, 10, 10));
    ASSERT_FALSE(shown.isNull());
    const QPoint offset(10, 10);
    for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        // Moves two pixels from the corner towards the middle, which is inside the window's
        // rectangle but still outside the rounded shape. The signs depend on which sides meet in
        // this corner.
        const QPoint inside =
            corner + QPoint(corner.x() == frame.left() ? 2 : -2, corner.y() == frame.top() ? 2 : -2);
        EXPECT_EQ(QColor(shown.pixel(inside - frame.topLeft() + offset)), QColor(beside))
            << inside.x() << "," << inside.y();
    }
    // The edges between the corners are the widget's own.
    for (const QPoint edge : {QPoint(centre.x(), frame.top() + 1), QPoint(frame.left() + 1, centre.y())})
        EXPECT_NE(QColor(shown.pixel(edge - frame.topLeft() + offset)), QColor(beside));
    EXPECT_TRUE(shown.save(screenshotDir() +
                           (composited ? "/widgets-desktop-composited.png" : "/widgets-desktop-shaped.png")));

    // The program is ended before the compositor it draws through.
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(30000));
    if (composited) {
        compositor.terminate();
        compositor.waitForFinished();
    }
}

INSTANTIATE_TEST_SUITE_P(Widgets, WidgetsProgramOnADisplay, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names in place of 0 and 1.
                             return info.param ? "WithACompositor" : "WithoutOne";
                         });

TEST(WidgetsProgram, MapsOneWindowPerWidgetAndASecondStartAddsNone) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus; scripts/test provides one";
    TemporaryHome home;
    // The x positions leave gaps between the widgets: they span 40 to 210, 260 to 624 and 660 to
    // 1024.
    const auto instance = [](const char* id, WidgetFamily family, int x) {
        return WidgetInstance{.id = QString::fromLatin1(id),
                              .kind = RevenueWidget::kind,
                              .family = family,
                              .configuration = {},
                              .position = {x, 60}};
    };
    ASSERT_TRUE(WidgetInstanceFile::write({instance("w1", WidgetFamily::small, 40),
                                           instance("w2", WidgetFamily::medium, 260),
                                           instance("w3", WidgetFamily::large, 660)},
                                          WidgetInstanceFile::path()));
    X11Windows x11;
    ASSERT_TRUE(x11.connected());

    QObject owner;
    QProcess* first = startProgram(&owner);
    ASSERT_TRUE(first->waitForStarted(10000));
    // Waits for exactly three windows of this process, so windows of other programs on the same
    // display do not count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x11.mappedWindowsOf(first->processId()).size() == 3; }, 30000))
        << x11.mappedWindowsOf(first->processId()).size();
    for (std::uint32_t window : x11.mappedWindowsOf(first->processId())) {
        const QStringList states = x11.states(window);
        EXPECT_TRUE(states.contains("_NET_WM_STATE_BELOW")) << states.join(' ').toStdString();
        EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(states.contains("_NET_WM_STATE_STICKY"));
        EXPECT_FALSE(x11.acceptsFocus(window));
    }
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QFile::exists(LoginItem::entryPath(WidgetHost::autostartEntryName)); }));

    // The first program is still running. The second has to end by itself with code 0, leaving the
    // three windows and the three stored widgets as they were.
    QProcess* second = startProgram(&owner);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(x11.mappedWindowsOf(first->processId()).size(), 3);
    EXPECT_EQ(WidgetInstanceFile::read(WidgetInstanceFile::path())->size(), 3);

    // Waits for the program to end before the temporary home it uses is taken down.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(30000));
}
