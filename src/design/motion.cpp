/*
 * Supplies the shared animation curves, as springs or as one plain ease when motion is reduced.
 * The reduced state belongs to the process: the first query fills it from the desktop, and later
 * setting changes overwrite it and signal the single Motion object that QML and C++ share. Spring
 * curves are computed once for each pair of parameters and then copied from a cache.
 */
#include "design/motion.h"

#include "design/dampedspring.h"
#include "platform/desktopsettings.h"

#include <QJSEngine>
#include <QPointF>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The key says that animations are on, so the answer is inverted. Only a readable boolean false
// counts as reduced; an absent value or another type leaves motion on.
bool readReducedFromDesktop() {
    const std::optional<QVariant> value = DesktopSettings::instance().read(interfaceGroup, animationsKey);
    return value && value->typeId() == QMetaType::Bool && !value->toBool();
}

// Empty means not read yet, which differs from a stored false. As a function's static it is built
// on first use.
std::optional<bool>& reducedState() {
    static std::optional<bool> state;
    return state;
}

MotionCurve springCurve(double response, double dampingFraction) {
    static std::map<std::pair<double, double>, MotionCurve> cache;
    auto [it, inserted] = cache.try_emplace({response, dampingFraction});
    if (inserted) {
        const DampedSpring spring(response, dampingFraction);
        // The duration is the spring's settling time, not `response`: 0.6 s becomes 600 ms.
        it->second.duration = int(std::lround(spring.settlingTime() * 1000));
        for (double number : spring.bezierSpline())
            it->second.bezierCurve.append(number);
    }
    return it->second;
}

} // namespace

QEasingCurve MotionCurve::easing() const {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Each segment takes six numbers: two control points and the end point. The bound leaves out
    // an incomplete tail, so 13 numbers give two segments.
    for (qsizetype i = 0; i + 5 < bezierCurve.size(); i += 6) {
        const auto at = [&](qsizetype j) { return bezierCurve[j].toDouble(); };
        curve.addCubicBezierSegment({at(i), at(i + 1)}, {at(i + 2), at(i + 3)}, {at(i + 4), at(i + 5)});
    }
    return curve;
}

// Desktop changes are followed from the moment this object exists. A value that is not a boolean
// leaves the state as it was.
Motion::Motion() {
    connect(&DesktopSettings::instance(), &DesktopSettings::settingChanged, this,
            [](const QString& group, const QString& key, const QVariant& enabled) {
                if (group == interfaceGroup && key == animationsKey && enabled.typeId() == QMetaType::Bool)
                    setReduced(!enabled.toBool());
            });
}

Motion* Motion::create(QQmlEngine*, QJSEngine*) {
    Motion* motion = instance();
    // Without this the QML engine would own the object and delete it at its end, while the static
    // pointer and other engines still use it.
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

Motion* Motion::instance() {
    static Motion* motion = new Motion;
    return motion;
}

bool Motion::reduced() {
    std::optional<bool>& state = reducedState();
    if (!state)
        state = readReducedFromDesktop();
    return *state;
}

void Motion::setReduced(bool reduced) {
    std::optional<bool>& state = reducedState();
    // An empty state equals neither true nor false, so a call before the first read is stored and
    // signalled.
    if (state == reduced)
        return;
    state = reduced;
    // The state is already set here, because handlers read the curves again at once.
    emit instance()->reducedChanged();
}

MotionCurve Motion::springOrReduced(double response, double dampingFraction) const {
    return reduced() ? reducedCurve() : springCurve(response, dampingFraction);
}

MotionCurve Motion::spring(double response, double dampingFraction) {
    return springCurve(response, dampingFraction);
}

// The numbers here and in the next two must match those of standard(), snappy() and bouncy(),
// which are written out separately.
MotionCurve Motion::plainStandard() const {
    return springCurve(0.35, 1.0);
}

MotionCurve Motion::plainSnappy() const {
    return springCurve(0.3, 0.85);
}

MotionCurve Motion::plainBouncy() const {
    return springCurve(0.5, 0.65);
}

MotionCurve Motion::standard() const {
    return springOrReduced(0.35, 1.0);
}

MotionCurve Motion::snappy() const {
    return springOrReduced(0.3, 0.85);
}

MotionCurve Motion::bouncy() const {
    return springOrReduced(0.5, 0.65);
}

MotionCurve Motion::islandIn() const {
    return springOrReduced(0.45, 0.78);
}

MotionCurve Motion::islandOut() const {
    return springOrReduced(0.38, 0.9);
}

// Skips the check for reduced motion, so the value never changes and its property can be CONSTANT.
MotionCurve Motion::islandReveal() const {
    return springCurve(0.6, 1.0);
}

MotionCurve Motion::reducedCurve() const {
    // Ease-in-out over 0.25 s: the standard cubic (0.42, 0) (0.58, 1).
    return MotionCurve{250, {0.42, 0.0, 0.58, 1.0, 1.0, 1.0}};
}
