/*
 * Finds out whether OpenGL runs on the processor by matching the renderer's name against known
 * software rasterisers. inUse() keeps its first answer for the life of the process, so the
 * graphics API must be settled before the first call.
 */
#include "design/softwarerasteriser.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace SoftwareRasteriser {

bool named(const char* renderer) {
    // A null name counts as empty and matches nothing.
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "swiftshader"}) {
        if (name.contains(rasteriser))
            return true;
    }
    return false;
}

bool inUse() {
    static const bool software = [] {
        // The software scene graph is not among the APIs that graphicsApi() reports.
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL ||
            QQuickWindow::sceneGraphBackend() == u"software")
            return false;
        // Declared before the context, so it outlives it.
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        // A failure here is remembered as false too.
        if (!context.create() || !context.makeCurrent(&surface))
            return false;
        const bool answer =
            named(reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
        context.doneCurrent();
        return answer;
    }();
    return software;
}

} // namespace SoftwareRasteriser
