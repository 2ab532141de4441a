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

QProcess* startProgram(QObject* owner) {
    auto* process = new QProcess(owner);
    process->setProgram(QStringLiteral(PENNYLOFT_WIDGETS_PROGRAM));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QUICK_BACKEND", "software");
    environment.remove("QT_QPA_PLATFORM");
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    return process;
}

} // namespace

TEST(WidgetsProgram, MapsOneWindowPerWidgetAndASecondStartAddsNone) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus; scripts/test provides one";
    TemporaryHome home;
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

    QProcess* second = startProgram(&owner);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(x11.mappedWindowsOf(first->processId()).size(), 3);
    EXPECT_EQ(WidgetInstanceFile::read(WidgetInstanceFile::path())->size(), 3);

    first->terminate();
    ASSERT_TRUE(first->waitForFinished(30000));
}
