#pragma once

// The celebration's layers as functions of t, the seconds since it was shown. It lasts 5.5 s.
inline constexpr double celebrationSeconds = 5.5;

// Rises over the first 0.35 s, holds at 1 and falls to 0 between 4.6 s and 5.5 s.
double celebrationEnvelope(double t);

// The confetti's own fade over the last 0.8 s.
double confettiOpacity(double t);

// The ring that bursts from the centre: a circle of radius 80 × scale whose line ends at its outer edge.
struct ShockRing {
    double scale = 1;
    double lineWidth = 0; // on screen, after scaling
    double blur = 0;      // blur radius on screen
    double opacity = 0;   // 0 from 0.9 s on

    static ShockRing at(double t);
};

// The glow along the screen's edges: its gradient turns 70° a second and its width pulses; still under
// reduced motion.
struct EdgeGlow {
    double rotationDegrees = 0;
    double pulse = 1;
    double opacity = 0;

    static EdgeGlow at(double t, bool reducedMotion);
};

// The card's animated values. Under reduced motion it only fades; its symbol bounces in both cases.
struct MilestoneHeroPose {
    double scale = 0.55;
    double y = 60;
    double opacity = 0;
    double symbolScale = 1;

    static MilestoneHeroPose at(double t, bool reducedMotion);
};
