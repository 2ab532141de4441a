#include "tree/treeorbitview.h"

#include "design/softwarerasteriser.h"
#include "platform/log.h"
#include "tree/treesceneholder.h"

#include <QNativeGestureEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QRunnable>
#include <QSemaphore>

#include <memory>

namespace {

// Chosen once per process, by the application or by QT_QUICK_BACKEND, which graphicsApi() does not report.
bool softwareSceneGraph() {
    return QQuickWindow::graphicsApi() == QSGRendererInterface::Software ||
           QQuickWindow::sceneGraphBackend() == u"software";
}

enum class Renderer { unknown, software, hardware };

// One per process: every window draws with the same device.
std::atomic<Renderer> renderer = Renderer::unknown;

// On the render thread, with the window's context current. Only OpenGL names its rasteriser; other
// graphics APIs count as hardware.
Renderer currentRenderer() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return Renderer::hardware;
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    return SoftwareRasteriser::named(name) ? Renderer::software : Renderer::hardware;
}

// Lets the waiting thread go when it is destroyed: after it ran on the render thread between two frames,
// or unrun when the window draws no more.
class FramePassed : public QRunnable {
public:
    explicit FramePassed(std::shared_ptr<QSemaphore> passed)
        : m_passed(std::move(passed)) {}
    ~FramePassed() override { m_passed->release(); }
    void run() override {}

private:
    std::shared_ptr<QSemaphore> m_passed;
};

// More than any frame takes, even one that compiles its shaders on a software rasteriser.
constexpr int framePassDeadlineMs = 10'000;

// Qt Quick 3D frees a deleted 3D view's scene nodes on the thread that deletes it, while the render thread
// may still be drawing the frame last synchronised with them. Once the view has left the window no later
// frame holds them, so waiting for the render thread to finish its frame makes the deletion safe.
void awaitFrameInFlight(QQuickWindow& window) {
    auto passed = std::make_shared<QSemaphore>();
    window.scheduleRenderJob(new FramePassed(passed), QQuickWindow::NoStage);
    if (!passed->tryAcquire(1, framePassDeadlineMs))
        qCWarning(Log::tree).noquote() << QStringLiteral("The tree's last frame did not finish in time");
}

} // namespace

TreeOrbitView::TreeOrbitView(QQuickItem* parent)
    : QQuickItem(parent)
    , m_available(!softwareSceneGraph()) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod, false);
}

void TreeOrbitView::setScene(TreeSceneHolder* scene) {
    if (m_scene == scene)
        return;
    if (m_scene)
        disconnect(m_scene, nullptr, this, nullptr);
    m_scene = scene;
    if (m_scene) {
        connect(m_scene, &TreeSceneHolder::ready, this, [this] { requestFrames(3); });
        connect(m_scene, &TreeSceneHolder::darkChanged, this, [this] { requestFrames(3); });
        connect(m_scene, &TreeSceneHolder::focusChanged, this, &TreeOrbitView::updateCamera);
    }
    updateCamera();
    emit sceneChanged();
}

void TreeOrbitView::requestFrames(int count) {
    m_pendingFrames = std::max(m_pendingFrames, count);
    draw();
}

QQuaternion TreeOrbitView::lookRotation(QVector3D from) const {
    // A node looks down its -z axis, so its +z points back at `from`.
    return QQuaternion::fromDirection(from, {0, 1, 0});
}

void TreeOrbitView::draw() {
    if (!m_window || !m_available || m_pendingFrames <= 0)
        return;
    if (m_target)
        m_target->update();
    m_window->update();
}

void TreeOrbitView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        attach(value.window);
}

void TreeOrbitView::attach(QQuickWindow* window) {
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
        // The 3D view leaves the window with this view, and may be deleted next.
        if (m_available)
            awaitFrameInFlight(*m_window);
    }
    m_window = window;
    if (!m_window)
        return;
    if (!m_available) {
        if (!m_reportedUnavailable)
            qCCritical(Log::tree).noquote()
                << QStringLiteral("3D renderer unavailable: %1")
                       .arg(QStringLiteral("the software scene graph draws no 3D"));
        m_reportedUnavailable = true;
        return;
    }
    connect(m_window, &QQuickWindow::afterAnimating, this, &TreeOrbitView::beforeFrame);
    // On the render thread, which renders frames in the order they were synchronised (the main thread
    // waits during the synchronisation): each swap tells whether it was a frame this view asked for.
    connect(
        m_window, &QQuickWindow::afterSynchronizing, this,
        [this] { m_renderingCounted = m_beganCounted.exchange(false); }, Qt::DirectConnection);
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            const bool counted = std::exchange(m_renderingCounted, false);
            QMetaObject::invokeMethod(
                this, [this, counted] { frameDone(counted); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    connect(m_window, &QQuickWindow::sceneGraphError, this,
            [](QQuickWindow::SceneGraphError, const QString& message) {
                qCCritical(Log::tree).noquote() << QStringLiteral("Tree render failed: %1").arg(message);
            });
    learnRenderer();
    updateCamera();
    requestFrames(3);
}

bool TreeOrbitView::imageBasedLight() const {
    return renderer == Renderer::hardware;
}

void TreeOrbitView::learnRenderer() {
    if (renderer != Renderer::unknown)
        return;
    // Once, on the render thread, before the window's next frame draws.
    auto learning = std::make_shared<QMetaObject::Connection>();
    *learning = connect(
        m_window, &QQuickWindow::beforeRendering, this,
        [this, learning] {
            disconnect(*learning);
            if (renderer == Renderer::unknown)
                renderer = currentRenderer();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    emit imageBasedLightChanged();
                    requestFrames(3);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void TreeOrbitView::beforeFrame() {
    if (m_scene && m_scene->animating() && m_scene->stepTweens())
        m_pendingFrames = std::max(m_pendingFrames, 2);
    if (m_pendingFrames <= 0)
        return;
    // A frame counts when it begins: one already past this point when frames were asked for shows the
    // state before the request, and the last change would wait for a frame nobody asked for.
    --m_pendingFrames;
    ++m_framesDrawn;
    ++m_framesInFlight;
    m_beganCounted = true;
    emit framesDrawnChanged();
    // Dirty, so that the frame renders and swaps.
    if (m_target)
        m_target->update();
}

void TreeOrbitView::frameDone(bool counted) {
    if (counted && m_framesInFlight > 0)
        --m_framesInFlight;
    if (m_scene && m_scene->animating())
        m_pendingFrames = std::max(m_pendingFrames, 1);
    // An update asked for while the window is still finishing this frame would be dropped with it.
    if (m_pendingFrames > 0)
        QMetaObject::invokeMethod(this, &TreeOrbitView::draw, Qt::QueuedConnection);
}

void TreeOrbitView::updateCamera() {
    // At width 0 the fitting distance divides by zero.
    if (!m_scene || width() <= 1 || height() <= 1)
        return;
    const TreeFocus& focus = m_scene->focus();
    const float distance =
        m_camera.distance(focus, static_cast<float>(width()), static_cast<float>(height()));
    m_scene->updateShadow(distance);
    const Float3 eye = m_camera.eye(focus, distance);
    const QVector3D position(eye.x, eye.y, eye.z);
    const QVector3D center(focus.center.x, focus.center.y, focus.center.z);
    m_position = position * contentScale;
    m_rotation = lookRotation(position - center);
    emit cameraChanged();
}

void TreeOrbitView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        updateCamera();
        requestFrames(1);
    }
}

void TreeOrbitView::mousePressEvent(QMouseEvent* event) {
    requestFrames(m_camera.press(event->position()));
    event->accept();
}

void TreeOrbitView::mouseMoveEvent(QMouseEvent* event) {
    const int frames = m_camera.drag(event->position());
    if (frames > 0) {
        updateCamera();
        requestFrames(frames);
    }
    event->accept();
}

void TreeOrbitView::mouseReleaseEvent(QMouseEvent* event) {
    requestFrames(m_camera.release());
    event->accept();
}

void TreeOrbitView::wheelEvent(QWheelEvent* event) {
    const int frames = m_camera.scroll(event->pixelDelta(), event->angleDelta());
    updateCamera();
    requestFrames(frames);
    event->accept();
}

bool TreeOrbitView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const int frames = m_camera.pinch(gesture->value());
            updateCamera();
            requestFrames(frames);
            event->accept();
            return true;
        }
    }
    return QQuickItem::event(event);
}
