#include "design/motion.h"

#include "design/dampedspring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJSEngine>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

// xdg-desktop-portal's Settings interface carries the desktop's "enable-animations" switch.
bool readReducedFromDesktop() {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.Settings", "Read");
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QVariant value = reply.arguments().constFirst();
    // The portal wraps the value in one or two variants.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    if (value.typeId() != QMetaType::Bool)
        return false;
    return !value.toBool();
}

std::optional<bool>& reducedState() {
    static std::optional<bool> state;
    return state;
}

MotionCurve springCurve(double response, double dampingFraction) {
    static std::map<std::pair<double, double>, MotionCurve> cache;
    auto [it, inserted] = cache.try_emplace({response, dampingFraction});
    if (inserted) {
        const DampedSpring spring(response, dampingFraction);
        it->second.duration = int(std::lround(spring.settlingTime() * 1000));
        for (double number : spring.bezierSpline())
            it->second.bezierCurve.append(number);
    }
    return it->second;
}

} // namespace

Motion* Motion::create(QQmlEngine*, QJSEngine*) {
    Motion* motion = instance();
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
    if (state == reduced)
        return;
    state = reduced;
    emit instance()->reducedChanged();
}

MotionCurve Motion::springOrReduced(double response, double dampingFraction) const {
    return reduced() ? reducedCurve() : springCurve(response, dampingFraction);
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

MotionCurve Motion::reducedCurve() const {
    // Ease-in-out over 0.25 s: the standard cubic (0.42, 0) (0.58, 1).
    return MotionCurve{250, {0.42, 0.0, 0.58, 1.0, 1.0, 1.0}};
}
