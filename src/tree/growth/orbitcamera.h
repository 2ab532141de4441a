#pragma once

#include "tree/growth/float3.h"
#include "tree/growth/treefocus.h"

#include <QPoint>
#include <QPointF>

#include <optional>

// The camera that orbits the focus point: turned by dragging, zoomed by the wheel or a pinch. A value,
// so the view keeps one and tests step it. Positions are in Qt's coordinates, y pointing down.
struct OrbitCamera {
    // Vertical field of view in degrees, and the tangent of its half.
    static constexpr float fieldOfView = 38;
    static constexpr float halfViewTangent = 0.3443276f;

    float yaw = 0.3f;
    float pitch = 0.08f;
    // The distance is divided by it: larger is closer.
    float zoom = 1;
    std::optional<QPointF> lastDrag;

    // The distance that keeps the focus box in a view of that size.
    float distance(const TreeFocus& focus, float width, float height) const;
    Float3 eye(const TreeFocus& focus, float distance) const;

    // Input; each returns how many frames to draw for it.
    int press(QPointF position);
    int drag(QPointF position);
    int release();
    // A non-null pixel delta is a precise (trackpad) scroll; otherwise the angle delta counts in lines.
    int scroll(QPoint pixelDelta, QPoint angleDelta);
    // The zoom value of a pinch gesture.
    int pinch(double magnification);
};
