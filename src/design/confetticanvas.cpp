/*
 * A changed trigger or the completed component leads to fire(), which makes the particles and
 * starts the clock and both timers. Each tick of m_frames asks for a repaint, and paint() places
 * the particles by the clock. m_clear ends the burst through stop().
 */
#include "design/confetticanvas.h"

#include "design/motion.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

ConfettiCanvas::ConfettiCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    m_frames.setInterval(16);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        update();
        emit frame();
    });
    m_clear.setSingleShot(true);
    connect(&m_clear, &QTimer::timeout, this, &ConfettiCanvas::stop);
}

void ConfettiCanvas::setTrigger(int trigger) {
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    emit triggerChanged();
    // Until the component is complete, other properties may still lack their QML values;
    // componentComplete() then fires with the final ones.
    if (isComponentComplete())
        fire();
}

void ConfettiCanvas::componentComplete() {
    QQuickPaintedItem::componentComplete();
    fire();
}

double ConfettiCanvas::elapsed() const {
    return m_clock.isValid() ? double(m_clock.nsecsElapsed()) / 1e9 : 0;
}

void ConfettiCanvas::fire() {
    // Any change to a positive trigger fires, a lower value included; 0 or less does not.
    if (Motion::reduced() || m_trigger <= 0)
        return;
    QList<QColor> colors;
    for (const QVariant& color : m_colors)
        colors.append(color.value<QColor>());
    m_particles = makeConfettiParticles(m_count, colors, {m_angleFrom, m_angleTo, m_speedFrom, m_speedTo},
                                        *QRandomGenerator::global());
    m_clock.start();
    m_frames.start();
    // The extra 0.3 s outlasts the longest particle delay of 0.12 s: with a duration of 1.2 the
    // last piece is gone by 1.32 s and the timer ends at 1.5 s. Starting it again during a burst
    // restarts the countdown.
    m_clear.start(int(std::lround((m_duration + 0.3) * 1000)));
    emit runningChanged();
}

void ConfettiCanvas::stop() {
    // Invalidated before the update, so that the next paint() returns at once and leaves the
    // canvas empty.
    m_clock.invalidate();
    m_frames.stop();
    update();
    emit runningChanged();
}

void ConfettiCanvas::paint(QPainter* painter) {
    if (!m_clock.isValid())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const double now = elapsed();
    const QPointF launch(m_origin.x() * width(), m_origin.y() * height());
    for (const ConfettiParticle& particle : m_particles) {
        const ConfettiPlacement placement = confettiPlacement(particle, now, launch, m_gravity, m_duration);
        if (!placement.visible)
            continue;
        painter->save();
        painter->translate(placement.position);
        // QPainter takes degrees. Scaling comes after rotating, so the flip narrows the piece
        // along its own width, whatever its turn.
        painter->rotate(placement.rotation * 180 / M_PI);
        painter->scale(placement.scaleX, 1);
        painter->setOpacity(placement.opacity);
        painter->setPen(Qt::NoPen);
        painter->setBrush(particle.color);
        const QRectF shape(-particle.size.width() / 2, -particle.size.height() / 2, particle.size.width(),
                           particle.size.height());
        if (particle.round)
            painter->drawEllipse(shape);
        else
            painter->drawRoundedRect(shape, 1.5, 1.5);
        painter->restore();
    }
}
