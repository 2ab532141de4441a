/*
 * Checks that a second copy gives way to the first by two routes. Over the session bus a real
 * child process makes the first copy emit its activation signal and exits with code 0; without a
 * bus, a lock file in a shared folder decides alone. The first claim has to be held before the
 * second copy starts, or that copy would become the first.
 */
#include "shellfixture.h"

#include "platform/singleinstance.h"

#include <QPointer>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SingleInstance, ASecondLaunchBringsTheFirstForwardAndEnds) {
    ShellFixture f;
    QTemporaryDir lockFolder;
    SingleInstance instance(QDBusConnection::sessionBus(), lockFolder.path());
    ASSERT_TRUE(instance.claim());
    QObject::connect(&instance, &SingleInstance::activationRequested, f.shell.get(),
                     &AppShell::openMainWindow);
    QPointer<QQuickWindow> first = f.openMainWindow();
    ASSERT_TRUE(first);
    first->close();
    QTRY_VERIFY(first.isNull());

    QSignalSpy activations(&instance, &SingleInstance::activationRequested);
    QProcess second;
    second.start(QStringLiteral(PENNYLOFT_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(120'000)) << second.errorString().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The spy may have caught the request already; wait() counts only later signals and would then
    // time out.
    ASSERT_TRUE(activations.count() == 1 || activations.wait(5000));

    QQuickWindow* raised = f.shell->mainWindow();
    ASSERT_TRUE(raised);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(raised));
    EXPECT_TRUE(QTest::qWaitForWindowActive(raised));
}

TEST(SingleInstance, WithoutASessionBusTheLockFileKeepsASecondCopyOut) {
    QTemporaryDir lockFolder;
    const QDBusConnection noBus(QStringLiteral("none"));
    auto first = std::make_unique<SingleInstance>(noBus, lockFolder.path());
    ASSERT_TRUE(first->claim());
    EXPECT_FALSE(SingleInstance(noBus, lockFolder.path()).claim());
    // Destroying the holder frees the lock, so the same folder can be claimed again.
    first.reset();
    EXPECT_TRUE(SingleInstance(noBus, lockFolder.path()).claim());
}
