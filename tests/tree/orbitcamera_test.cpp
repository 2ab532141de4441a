/*
 * Pins the camera's arithmetic without a window: distance from the view's size and zoom, eye
 * position from yaw and pitch, and the limits on turning and zooming. Drags work on the difference
 * from the last marked point, so the order of press, drag and release matters.
 */
#include "tree/growth/orbitcamera.h"

#include <gtest/gtest.h>

TEST(OrbitCamera, FitsTheInitialBox) {
    const OrbitCamera camera;
    const TreeFocus focus;
    const float square = camera.distance(focus, 800, 800);
    EXPECT_NEAR(square, 7.0321f, 1e-4);
    // With yaw 0.3 and pitch 0.08, x is 7.0321 * sin(0.3) * cos(0.08) = 2.0715, and z has cos(0.3)
    // in place of sin(0.3).
    const Float3 eye = camera.eye(focus, square);
    EXPECT_NEAR(eye.x, 2.0715f, 1e-4);
    EXPECT_NEAR(eye.y, 1.9120f, 1e-4);
    EXPECT_NEAR(eye.z, 6.6966f, 1e-4);
    EXPECT_NEAR(camera.distance(focus, 1600, 800), 6.8753f, 1e-4) << "wide: the height decides";
    EXPECT_NEAR(camera.distance(focus, 100, 0), camera.distance(focus, 100, 1), 1e-6)
        << "a zero height counts as 1";

    OrbitCamera closer;
    closer.zoom = 2;
    EXPECT_NEAR(closer.distance(focus, 800, 800), square / 2, 1e-5);
}

TEST(OrbitCamera, DragTurnsAndStopsAtTheLimits) {
    OrbitCamera camera;
    EXPECT_EQ(camera.drag({10, 10}), 0) << "a drag without a press only marks its place";
    EXPECT_FLOAT_EQ(camera.yaw, 0.3f);
    // The step from the marked point is (10, 5): yaw loses 10 * 0.008 and pitch gains 5 * 0.006.
    EXPECT_EQ(camera.drag({20, 15}), 1);
    EXPECT_FLOAT_EQ(camera.yaw, 0.3f - 0.08f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.08f + 0.03f) << "dragging down raises the camera";
    EXPECT_EQ(camera.release(), 2);
    EXPECT_FALSE(camera.lastDrag);

    EXPECT_EQ(camera.press({0, 0}), 0);
    camera.drag({0, 10000});
    EXPECT_EQ(camera.pitch, 0.75f);
    camera.drag({0, -10000});
    EXPECT_EQ(camera.pitch, -0.02f);
}

TEST(OrbitCamera, ScrollAndPinchZoomWithinLimits) {
    struct Case {
        const char* name;
        QPoint pixels;
        QPoint angle;
        float zoom;
    };
    // Where pixels are given they win over the angle: 10 pixels add 0.04, while an angle of 80
    // would add only about 0.027.
    const Case cases[] = {
        {"ten trackpad pixels", {0, 10}, {0, 80}, 1.04f},
        {"one wheel notch", {}, {0, 120}, 1.04f},
        {"a notch back", {}, {0, -120}, 0.96f},
        {"half a notch", {}, {0, 60}, 1.02f},
    };
    for (const Case& c : cases) {
        OrbitCamera camera;
        EXPECT_EQ(camera.scroll(c.pixels, c.angle), 1);
        EXPECT_FLOAT_EQ(camera.zoom, c.zoom) << c.name;
    }
    OrbitCamera camera;
    for (int i = 0; i < 100; ++i)
        camera.scroll({}, {0, 120});
    EXPECT_EQ(camera.zoom, 3);
    EXPECT_EQ(camera.pinch(-0.9), 1);
    // 3 * (1 - 0.9) is 0.3, which is raised to the lower limit; the next pinch gives 0.6 * 1.5 =
    // 0.9.
    EXPECT_EQ(camera.zoom, 0.6f);
    camera.pinch(0.5);
    EXPECT_FLOAT_EQ(camera.zoom, 0.9f);
}
