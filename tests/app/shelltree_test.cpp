#include "shellfixture.h"

#include "platform/x11windowshape.h"
#include "tree/treeorbitview.h"
#include "tree/treepartsmodel.h"
#include "tree/treesceneholder.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Lets the window draw a few frames, so the 3D view has built and used its materials.
void drawFrames(QQuickWindow* window, int frames) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    for (int n = 0; n < frames; ++n) {
        window->update();
        swapped.wait(5000);
    }
}

} // namespace

// Run on the OpenGL renderer: leaving the tree tears its 3D view down, and coming back builds a new one.
// The screens change through the model: other suites on the display may hold the keyboard focus.
TEST(ShellTree, LeavingTheTreeAndComingBackRedrawsIt) {
    // The composited entry runs this on a display of its own with xcompmgr, as most desktops draw.
    const bool composited = qEnvironmentVariableIsSet("PENNYLOFT_EXPECT_COMPOSITOR");
    if (composited) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_TRUE(x11);
        const int screen = X11WindowShape::screenOfDisplay(qgetenv("DISPLAY"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return X11WindowShape::compositorPresent(x11->connection(), screen); }, 10000));
    }
    ShellFixture f;
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(f.model->sidebarSelection(), SidebarItem::myTree);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        drawFrames(window, 4);
        EXPECT_TRUE(window->findChild<QQuickItem*>("treeRenderView"));
        f.model->selectSidebarItem(SidebarItem::overview);
        EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::overview);
        drawFrames(window, 2);
        EXPECT_FALSE(window->findChild<QQuickItem*>("treeRenderView"));
        f.model->selectSidebarItem(SidebarItem::myTree);
        EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::myTree);
    }
    drawFrames(window, 4);
    saveScreenshot(window, composited ? "main-window-tree-composited" : "main-window-tree");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// A screen chosen while the render thread draws a frame of the tree, as a click during the growth does:
// the tree's 3D scene is freed only once that frame is drawn. The render thread is held in the frame until
// the old screen is deleted, or for two seconds while the screen change waits for the frame.
TEST(ShellTree, LeavingTheTreeDuringAFrameFreesItsSceneAfterTheFrame) {
    ShellFixture f;
    f.addAppWithSales(12, 1999);
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    QPointer<TreeSceneHolder> scene;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            scene = window->findChild<TreeSceneHolder*>();
            return scene && scene->parts()->rowCount() > 0;
        },
        20000));
    auto* orbit = window->findChild<TreeOrbitView*>();
    ASSERT_TRUE(orbit);
    const QPointer<QObject> view3D = orbit->property("target").value<QObject*>();
    ASSERT_TRUE(view3D);
    // Every frame from here draws the tree anew.
    orbit->requestFrames(1000);
    drawFrames(window, 2);

    std::atomic<bool> armed = true;
    std::atomic<bool> drawing = false;
    QSemaphore deleted;
    const QMetaObject::Connection hold = QObject::connect(
        window, &QQuickWindow::beforeRendering, window,
        [&] {
            if (!armed.exchange(false))
                return;
            drawing = true;
            deleted.tryAcquire(1, 2000);
        },
        Qt::DirectConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawing.load(); }, 5000));
    f.model->selectSidebarItem(SidebarItem::overview);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(scene.isNull()) << "the tree screen is gone";
    EXPECT_TRUE(view3D.isNull()) << "and its 3D view";
    deleted.release();
    drawFrames(window, 2);
    QObject::disconnect(hold);
    EXPECT_FALSE(window->findChild<QQuickItem*>("treeRenderView"));
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

// Closing the window frees its scene with the tree's meshes and what the engine and the heap kept of
// them; opening it again grows the same tree anew and draws it.
TEST(ShellTree, ClosingTheWindowAndOpeningItAgainGrowsTheTreeAgain) {
    ShellFixture f;
    f.addAppWithSales(12, 1999);
    const auto grownTree = [](QQuickWindow* window) -> TreeSceneHolder* {
        TreeSceneHolder* scene = nullptr;
        const bool grown = QTest::qWaitFor(
            [&] {
                scene = window->findChild<TreeSceneHolder*>();
                return scene && scene->parts()->rowCount() > 0;
            },
            20000);
        return grown ? scene : nullptr;
    };
    QPointer<QQuickWindow> first = f.openMainWindow();
    ASSERT_TRUE(first);
    TreeSceneHolder* firstTree = grownTree(first);
    ASSERT_TRUE(firstTree);
    const int parts = firstTree->parts()->rowCount();
    QPointer<TreeSceneHolder> released = firstTree;
    first->close();
    QTRY_VERIFY(first.isNull());
    QTRY_VERIFY(released.isNull());

    f.shell->openMainWindow();
    QQuickWindow* reopened = f.shell->mainWindow();
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reopened));
    TreeSceneHolder* secondTree = grownTree(reopened);
    ASSERT_TRUE(secondTree);
    EXPECT_EQ(secondTree->parts()->rowCount(), parts);
    drawFrames(reopened, 4);
    saveScreenshot(reopened, "main-window-tree-reopened");
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}
