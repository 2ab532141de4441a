/*
 * Checks a damped spring's position, velocity and Bézier form against the mathematics, then the
 * named motion curves that hand such springs to animations. A DampedSpring runs from 0 towards 1
 * over time in seconds, and its spline follows the same path with the settling time scaled to
 * 0..1. Motion is one shared instance whose reduced flag decides whether the named curves are
 * springs or the plain ease, so the tests that depend on the flag set it first. The last test
 * changes that flag from outside, through a D-Bus signal.
 */
#include "design/dampedspring.h"
#include "design/motion.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(DampedSpring, SettlesAtOneWithTheExpectedOvershoot) {
    struct Case {
        double response;
        double damping;
    };
    for (const Case& c :
         {Case{0.35, 1.0}, Case{0.3, 0.85}, Case{0.5, 0.65}, Case{0.45, 0.78}, Case{0.38, 0.9}}) {
        SCOPED_TRACE(testing::Message() << c.response << "/" << c.damping);
        const DampedSpring spring(c.response, c.damping);
        EXPECT_DOUBLE_EQ(spring.value(0), 0);
        EXPECT_DOUBLE_EQ(spring.velocity(0), 0);
        const double settle = spring.settlingTime();
        EXPECT_GT(settle, 0.2);
        EXPECT_LT(settle, 2.0);
        // The spring only approaches 1, so being at rest means within a thousandth of it.
        EXPECT_NEAR(spring.value(settle), 1, 0.001);
        double peak = 0;
        // The peak is found by sampling each millisecond up to the settling time. With damping
        // 0.65 the formula below gives about 0.068, so the highest sample should be near 1.068.
        for (double t = 0; t < settle; t += 0.001)
            peak = std::max(peak, spring.value(t));
        // Overshoot of an underdamped spring: exp(-ζπ/√(1-ζ²)); none when critically damped.
        const double overshoot =
            c.damping < 1 ? std::exp(-c.damping * M_PI / std::sqrt(1 - c.damping * c.damping)) : 0;
        EXPECT_NEAR(peak - 1, overshoot, 0.002);
    }
}

TEST(DampedSpring, VelocityIsTheSlopeOfTheValue) {
    for (double damping : {0.65, 1.0, 1.4}) {
        const DampedSpring spring(0.4, damping);
        for (double t : {0.05, 0.2, 0.5}) {
            // A central difference: the smallest t, 0.05, is far larger than the step, so both
            // samples stay at positive times.
            const double slope = (spring.value(t + 1e-6) - spring.value(t - 1e-6)) / 2e-6;
            // The tolerance is relative for slopes steeper than 1 and absolute below that, where a
            // relative one would shrink towards nothing.
            EXPECT_NEAR(spring.velocity(t), slope, 1e-3 * std::max(1.0, std::abs(slope)));
        }
    }
}

TEST(DampedSpring, SplineStartsAtZeroEndsAtOneAndFollowsTheSpring) {
    const DampedSpring spring(0.5, 0.65);
    const QList<double> curve = spring.bezierSpline(48);
    ASSERT_EQ(curve.size(), 48 * 6);
    EXPECT_DOUBLE_EQ(curve[curve.size() - 2], 1.0);
    EXPECT_DOUBLE_EQ(curve.last(), 1.0);
    const double duration = spring.settlingTime();
    for (int i = 0; i < 48; ++i) {
        // Each segment holds six numbers, two control points and then its end point, so offsets 4
        // and 5 are the end's x and y. They start at index 0, as the curve's origin is not stored.
        const double x = curve[i * 6 + 4];
        // The last end point is pinned to exactly 1, which the spring itself has not quite reached
        // at its settling time; the other 47 lie on the spring.
        EXPECT_NEAR(curve[i * 6 + 5], i == 47 ? 1.0 : spring.value(x * duration), 1e-9);
    }
}

TEST(Motion, ReducedMotionSwapsEverySpringForThePlainEase) {
    Motion* motion = Motion::instance();
    Motion::setReduced(false);
    EXPECT_GT(motion->bouncy().duration, 250);
    EXPECT_NE(motion->standard().bezierCurve, motion->reducedCurve().bezierCurve);
    // Created after the flag is cleared, so it counts just the switch to reduced motion.
    QSignalSpy spy(motion, &Motion::reducedChanged);
    Motion::setReduced(true);
    EXPECT_EQ(spy.size(), 1);
    for (const MotionCurve& curve :
         {motion->standard(), motion->snappy(), motion->bouncy(), motion->islandIn(), motion->islandOut()}) {
        EXPECT_EQ(curve.duration, 250);
        EXPECT_EQ(curve.bezierCurve, motion->reducedCurve().bezierCurve);
    }
    // The plain springs stay springs for views that keep their motion.
    EXPECT_NE(motion->plainStandard().bezierCurve, motion->reducedCurve().bezierCurve);
    EXPECT_NE(motion->plainSnappy().duration, 250);
    // The flag outlives the test, so it is put back; this also shows that the named curve returns
    // to its spring.
    Motion::setReduced(false);
    EXPECT_EQ(motion->plainStandard().bezierCurve, motion->standard().bezierCurve);
}

TEST(Motion, EveryCurveFitsQtsSplineEasing) {
    Motion* motion = Motion::instance();
    for (const MotionCurve& curve : {motion->standard(), motion->snappy(), motion->bouncy(),
                                     motion->islandIn(), motion->islandOut(), motion->reducedCurve()}) {
        EXPECT_LE(curve.bezierCurve.size(), DampedSpring::maxSplineSegments * 6);
        EXPECT_DOUBLE_EQ(curve.bezierCurve.last().toDouble(), 1.0);
    }
}

// What C++ animations run is the spring itself, and the reduced curve eases in and out.
TEST(Motion, TheEasingOfACurveFollowsItsSpring) {
    Motion::setReduced(false);
    const MotionCurve snappy = Motion::instance()->snappy();
    const QEasingCurve easing = snappy.easing();
    const DampedSpring spring(0.3, 0.85);
    // Progress is turned back into seconds for the spring, since a curve's duration is in
    // milliseconds.
    for (double x : {0.05, 0.2, 0.5, 0.8})
        EXPECT_NEAR(easing.valueForProgress(x), spring.value(x * snappy.duration / 1000.0), 0.01) << x;
    EXPECT_DOUBLE_EQ(easing.valueForProgress(1), 1);
    const QEasingCurve reduced = Motion::instance()->reducedCurve().easing();
    EXPECT_NEAR(reduced.valueForProgress(0.5), 0.5, 0.01);
    // Lying below the diagonal at a tenth of the way is what tells an ease-in from a linear curve,
    // which would also pass the midpoint check.
    EXPECT_LT(reduced.valueForProgress(0.1), 0.1);
}

TEST(Motion, FollowsTheDesktopAnimationSetting) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // A connection of its own stands in for the desktop portal on the private test bus.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    Motion* motion = Motion::instance();
    Motion::setReduced(false);
    // Until the event loop has turned once, the session bus holds back the name's change of owner but
    // not the signals after it, which would then look as if a stranger had sent them.
    QCoreApplication::processEvents();
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    const auto announce = [&](const QString& group, bool enabled) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The setting's value travels as a variant inside a variant, so the listener has to unwrap
        // it twice to reach the boolean.
        signal << group << QStringLiteral("enable-animations")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(enabled))));
        bus.send(signal);
    };
    QSignalSpy changed(motion, &Motion::reducedChanged);
    // The same key under another group must be ignored. It is sent first, so a wrong reaction to
    // it would show up in the checks below.
    announce(QStringLiteral("org.gnome.desktop.wm.preferences"), false);
    announce(QStringLiteral("org.gnome.desktop.interface"), false);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(Motion::reduced());
    EXPECT_EQ(changed.size(), 1);
    // Animations enabled means motion not reduced: the boolean is inverted on its way to the flag.
    // This also leaves the flag cleared for later tests.
    announce(QStringLiteral("org.gnome.desktop.interface"), true);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(Motion::reduced());
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}
