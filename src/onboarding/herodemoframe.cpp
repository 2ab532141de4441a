/*
 * Turns a time, or the still setting, into the values and the sale card that QML binds to. setTime
 * and setStill both end in update(), which recomputes everything but signals only what differs.
 * While stepping, a timer feeds setTime, so stepped and directly set times take the same path.
 */
#include "onboarding/herodemoframe.h"

#include "design/colorhex.h"
#include "onboarding/herodemoview.h"

#include <cmath>

HeroDemoFrame::HeroDemoFrame(QObject* parent)
    : QObject(parent) {
    m_stepper.setInterval(1000 / stepsPerSecond);
    // The time comes from the elapsed clock, not from counting ticks, so a late tick skips ahead
    // instead of slowing the demo. The remainder wraps it: started at 5.0, one second later gives
    // 6.0 and so 0.6.
    connect(&m_stepper, &QTimer::timeout, this,
            [this] { setTime(std::fmod(m_steppingFrom + double(m_steppingFor.elapsed()) / 1000, cycle())); });
    update();
}

void HeroDemoFrame::setTime(double seconds) {
    if (seconds == m_time)
        return;
    m_time = seconds;
    emit timeChanged();
    update();
}

void HeroDemoFrame::setStill(bool still) {
    if (still == m_still)
        return;
    m_still = still;
    emit stillChanged();
    update();
}

QString HeroDemoFrame::totalBefore() const {
    return QStringLiteral("$1,235.50 · 22");
}

QString HeroDemoFrame::totalAfter() const {
    return QStringLiteral("$1,254.50 · 23");
}

QColor HeroDemoFrame::accent() const {
    return colorFromHex(u"#14B4CC");
}

bool HeroDemoFrame::stepped() const {
    return SoftwareRasteriser::inUse();
}

void HeroDemoFrame::setStepping(bool stepping) {
    if (stepping == m_stepper.isActive())
        return;
    if (stepping) {
        m_steppingFrom = m_time;
        m_steppingFor.start();
        m_stepper.start();
    } else {
        m_stepper.stop();
    }
    emit steppingChanged();
}

MotionCurve HeroDemoFrame::totalCurve() const {
    return Motion::spring(0.5, 0.85);
}

void HeroDemoFrame::update() {
    const HeroDemoValues values = m_still ? HeroDemoTimeline::still() : HeroDemoTimeline::values(m_time);
    if (values != m_values) {
        m_values = values;
        m_island = HeroDemoTimeline::island(values.open);
        emit valuesChanged();
    }
    // The card only changes with the amount; a new item for every frame would repaint it for nothing.
    const qint64 amount = HeroDemoTimeline::amountMinorUnits(values.count);
    // m_amount starts at -1, which no count yields, so the constructor's update builds the first
    // card even for 0 cents.
    if (amount != m_amount) {
        m_amount = amount;
        m_card = IslandCard(HeroDemoView::demoItem(values.count));
        emit cardChanged();
    }
}
