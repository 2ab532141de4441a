/*
 * Gathers the separate timeline functions into one flat value for time t, so a view can take a
 * whole frame from one call.
 */
#include "alerts/celebration/celebrationframe.h"

#include <numbers>

CelebrationFrame CelebrationFrame::at(double t, bool reducedMotion) {
    CelebrationFrame frame;
    frame.time = t;
    frame.envelope = celebrationEnvelope(t);
    if (!reducedMotion) {
        const ShockRing ring = ShockRing::at(t);
        frame.ringScale = ring.scale;
        frame.ringWidth = ring.lineWidth;
        frame.ringBlur = ring.blur;
        frame.ringOpacity = ring.opacity;
        // The leading :: reaches the free function; inside this member the plain name means the
        // field.
        frame.confettiOpacity = ::confettiOpacity(t);
    }
    const EdgeGlow glow = EdgeGlow::at(t, reducedMotion);
    // Degrees become radians: 70 at one second gives about 1.22.
    frame.glowRotation = glow.rotationDegrees * std::numbers::pi / 180;
    frame.glowPulse = glow.pulse;
    const MilestoneHeroPose pose = MilestoneHeroPose::at(t, reducedMotion);
    frame.heroScale = pose.scale;
    frame.heroY = pose.y;
    frame.heroOpacity = pose.opacity;
    frame.symbolScale = pose.symbolScale;
    return frame;
}
