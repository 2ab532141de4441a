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
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The portal wraps a value in one or two variants.
QVariant unwrapped(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

bool readReducedFromDesktop() {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, "Read");
    call << interfaceGroup << animationsKey;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant value = unwrapped(reply.arguments().constFirst());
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

Motion::Motion() {
    // The slot's argument type must be known before D-Bus can match the signal to it.
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection::sessionBus().connect(portalService, portalPath, portalSettings, "SettingChanged", this,
                                          SLOT(desktopSettingChanged(QString, QString, QDBusVariant)));
}

void Motion::desktopSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    const QVariant enabled = unwrapped(value.variant());
    if (group == interfaceGroup && key == animationsKey && enabled.typeId() == QMetaType::Bool)
        setReduced(!enabled.toBool());
}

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

MotionCurve Motion::plainStandard() const {
    return springCurve(0.35, 1.0);
}

MotionCurve Motion::plainSnappy() const {
    return springCurve(0.3, 0.85);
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
