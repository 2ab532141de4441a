#include "app/graphicsdriverpreload.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QQuickWindow>

GraphicsDriverPreload::GraphicsDriverPreload() {
    // Only X11's offscreen surface (a GLX pixel buffer) may be made outside the GUI thread. The software
    // renderer set by QT_QUICK_BACKEND is not among the APIs that graphicsApi() reports.
    if (QGuiApplication::platformName() != u"xcb" ||
        QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL ||
        QQuickWindow::sceneGraphBackend() == u"software")
        return;
    m_thread = std::thread([] {
        // Choosing the surface's configuration is what opens the driver.
        QOffscreenSurface surface;
        surface.create();
    });
}

GraphicsDriverPreload::~GraphicsDriverPreload() {
    wait();
}

void GraphicsDriverPreload::wait() {
    if (m_thread.joinable())
        m_thread.join();
}
