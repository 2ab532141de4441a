/*
 * The settings are plain member properties, and changing the trigger turns them into a burst. The
 * count, colours, angles and speeds are used up when the particles are made, while origin and
 * gravity are read again at every paint, so changing those two moves a burst already in flight.
 * Whether a burst runs is not stored separately: it is the validity of m_clock.
 */
#pragma once

#include "design/confetti.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A burst of confetti fired by raising `trigger`; idle again shortly after the last particle has faded.
// Nothing fires while the desktop asks for reduced motion.
class ConfettiCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)
    Q_PROPERTY(QVariantList colors MEMBER m_colors NOTIFY configurationChanged)
    Q_PROPERTY(double duration MEMBER m_duration NOTIFY configurationChanged)
    Q_PROPERTY(int count MEMBER m_count NOTIFY configurationChanged)
    Q_PROPERTY(QPointF origin MEMBER m_origin NOTIFY configurationChanged)
    Q_PROPERTY(double angleFrom MEMBER m_angleFrom NOTIFY configurationChanged)
    Q_PROPERTY(double angleTo MEMBER m_angleTo NOTIFY configurationChanged)
    Q_PROPERTY(double speedFrom MEMBER m_speedFrom NOTIFY configurationChanged)
    Q_PROPERTY(double speedTo MEMBER m_speedTo NOTIFY configurationChanged)
    Q_PROPERTY(double gravity MEMBER m_gravity NOTIFY configurationChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY frame)
    Q_PROPERTY(int particleCount READ particleCount NOTIFY runningChanged)
public:
    explicit ConfettiCanvas(QQuickItem* parent = nullptr);

    int trigger() const { return m_trigger; }
    void setTrigger(int trigger);
    bool running() const { return m_clock.isValid(); }
    double elapsed() const;
    int particleCount() const { return int(m_particles.size()); }

    void paint(QPainter* painter) override;

signals:
    void triggerChanged();
    void configurationChanged();
    void runningChanged();
    // Notifies `elapsed` at each tick of m_frames, so that bindings to it follow the burst.
    void frame();

protected:
    void componentComplete() override;

private:
    void fire();
    void stop();

    int m_trigger = 0;
    QVariantList m_colors;
    // In seconds, counted for each particle from the end of its own delay.
    double m_duration = 1.2;
    int m_count = 0;
    // A fraction of the item's width and height; the default is the centre.
    QPointF m_origin{0.5, 0.5};
    // In radians with y pointing down, so -π/2 launches straight up.
    double m_angleFrom = 0;
    double m_angleTo = 0;
    double m_speedFrom = 0;
    double m_speedTo = 0;
    double m_gravity = 0;

    QList<ConfettiParticle> m_particles;
    // Valid from fire() until stop().
    QElapsedTimer m_clock;
    QTimer m_frames;
    QTimer m_clear;
};
