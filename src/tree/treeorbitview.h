#pragma once

#include "tree/growth/orbitcamera.h"

#include <QPointer>
#include <QQuaternion>
#include <QQuickItem>
#include <QVector3D>
#include <QtQml/qqml.h>

#include <atomic>

#include "tree/treesceneholder.h"

// The tree's drawing surface: it turns and zooms the orbit camera from the mouse, the wheel and pinches,
// and draws only while something changes. Frames are asked for by count and drawn as counted updates of
// the 3D view; tweens are stepped before each frame, and nothing is drawn once none remain.
class TreeOrbitView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TreeSceneHolder* scene READ scene WRITE setScene NOTIFY sceneChanged)
    // The 3D view whose updates are the frames.
    Q_PROPERTY(QQuickItem* target MEMBER m_target NOTIFY targetChanged)
    // In the 3D content's units: tree space scaled by contentScale.
    Q_PROPERTY(QVector3D cameraPosition READ cameraPosition NOTIFY cameraChanged)
    Q_PROPERTY(QQuaternion cameraRotation READ cameraRotation NOTIFY cameraChanged)
    Q_PROPERTY(float zoom READ zoom NOTIFY cameraChanged)
    Q_PROPERTY(float yaw READ yaw NOTIFY cameraChanged)
    Q_PROPERTY(float pitch READ pitch NOTIFY cameraChanged)
    // False under the software scene graph, which has no 3D renderer.
    Q_PROPERTY(bool available READ available CONSTANT)
    // False until the first frame shows a hardware renderer: a software rasteriser takes seconds to
    // prefilter the light probe, and every frame and the main thread wait behind it.
    Q_PROPERTY(bool imageBasedLight READ imageBasedLight NOTIFY imageBasedLightChanged)
    Q_PROPERTY(int framesDrawn READ framesDrawn NOTIFY framesDrawnChanged)
    Q_PROPERTY(float contentScale MEMBER contentScale CONSTANT)

public:
    // Qt 6.4's shadow camera has its near plane fixed at 1 unit; the tree is 3 tall, so the 3D content is
    // drawn 100 times larger.
    static constexpr float contentScale = 100;

    explicit TreeOrbitView(QQuickItem* parent = nullptr);

    TreeSceneHolder* scene() const { return m_scene; }
    void setScene(TreeSceneHolder* scene);
    QVector3D cameraPosition() const { return m_position; }
    QQuaternion cameraRotation() const { return m_rotation; }
    float zoom() const { return m_camera.zoom; }
    float yaw() const { return m_camera.yaw; }
    float pitch() const { return m_camera.pitch; }
    bool available() const { return m_available; }
    bool imageBasedLight() const;
    int framesDrawn() const { return m_framesDrawn; }
    int pendingFrames() const { return m_pendingFrames; }
    // Frames begun for this view and not yet on screen.
    int framesInFlight() const { return m_framesInFlight; }

    Q_INVOKABLE void requestFrames(int count);
    // The rotation of a node at `from` that looks at the origin, up being y.
    Q_INVOKABLE QQuaternion lookRotation(QVector3D from) const;

signals:
    void sceneChanged();
    void targetChanged();
    void cameraChanged();
    void framesDrawnChanged();
    void imageBasedLightChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void attach(QQuickWindow* window);
    void beforeFrame();
    void learnRenderer();
    void frameDone(bool counted);
    void updateCamera();
    void draw();

    QPointer<TreeSceneHolder> m_scene;
    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    OrbitCamera m_camera;
    QVector3D m_position;
    QQuaternion m_rotation;
    const bool m_available;
    bool m_reportedUnavailable = false;
    int m_pendingFrames = 0;
    int m_framesDrawn = 0;
    int m_framesInFlight = 0;
    // Whether the frame now being synchronised, and the one being rendered, were begun for this view.
    std::atomic<bool> m_beganCounted = false;
    bool m_renderingCounted = false;
};
