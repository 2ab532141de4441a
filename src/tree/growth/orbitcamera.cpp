/*
 * Keeps yaw, pitch and zoom up to date as input arrives and derives the eye position from them on
 * demand. press, drag and release work as a sequence through lastDrag, while scroll and pinch
 * change just the zoom, within its limits.
 */
#include "tree/growth/orbitcamera.h"

#include "tree/growth/floatmath.h"

#include <algorithm>

namespace {

float clampedZoom(float zoom) {
    return std::clamp(zoom, 0.6f, 3.0f);
}

} // namespace

float OrbitCamera::distance(const TreeFocus& focus, float width, float height) const {
    const float aspect = width / std::max(1.0f, height);
    const float fitWidth = (focus.size.x / 2) / (aspect * halfViewTangent);
    const float fitHeight = (focus.size.y / 2) / halfViewTangent;
    // The tighter direction decides, with 8 % to spare, and half the depth is added for the box's
    // near side. A focus of 4 × 3 × 2 at aspect 2 and zoom 1 gives 1.08 · 4.36 + 1, about 5.7.
    return (1.08f * std::max(fitWidth, fitHeight) + 0.5f * focus.size.z) / zoom;
}

Float3 OrbitCamera::eye(const TreeFocus& focus, float distance) const {
    const float level = floatmath::cos(pitch);
    // Yaw 0 and pitch 0 put the eye on the +z side.
    return focus.center +
           Float3{floatmath::sin(yaw) * level, floatmath::sin(pitch), floatmath::cos(yaw) * level} * distance;
}

int OrbitCamera::press(QPointF position) {
    lastDrag = position;
    return 0;
}

int OrbitCamera::drag(QPointF position) {
    const std::optional<QPointF> from = lastDrag;
    lastDrag = position;
    // A drag that did not start with a press here only marks where it is.
    if (!from)
        return 0;
    const QPointF delta = position - *from;
    yaw += static_cast<float>(delta.x()) * -0.008f;
    // Qt's y grows downward: dragging down raises the camera.
    pitch = std::clamp(pitch + static_cast<float>(delta.y()) * 0.006f, -0.02f, 0.75f);
    return 1;
}

int OrbitCamera::release() {
    lastDrag.reset();
    return 2;
}

int OrbitCamera::scroll(QPoint pixelDelta, QPoint angleDelta) {
    const bool precise = !pixelDelta.isNull();
    const float delta = precise ? static_cast<float>(pixelDelta.y()) * 0.004f
                                : static_cast<float>(angleDelta.y()) / 120 * 0.04f;
    // One wheel step of 120 takes zoom 1 to 1.04.
    zoom = clampedZoom(zoom * (1 + delta));
    return 1;
}

int OrbitCamera::pinch(double magnification) {
    zoom = clampedZoom(zoom * (1 + static_cast<float>(magnification)));
    return 1;
}
