#pragma once

#include "alerts/islandcard.h"
#include "design/motion.h"
#include "design/softwarerasteriser.h"
#include "onboarding/herodemotimeline.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// One picture of the sale demo as the view draws it: the timeline's values at `time` (or the still frame)
// and what the miniature derives from them.
class HeroDemoFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(bool still READ still WRITE setStill NOTIFY stillChanged)
    Q_PROPERTY(double cycle READ cycle CONSTANT)
    Q_PROPERTY(double islandRadius READ islandRadius NOTIFY valuesChanged)
    Q_PROPERTY(double largestIslandRadius READ largestIslandRadius CONSTANT)
    Q_PROPERTY(double islandWidth READ islandWidth NOTIFY valuesChanged)
    Q_PROPERTY(double islandHeight READ islandHeight NOTIFY valuesChanged)
    Q_PROPERTY(double closure READ closure NOTIFY valuesChanged)
    Q_PROPERTY(double content READ content NOTIFY valuesChanged)
    Q_PROPERTY(double glow READ glow NOTIFY valuesChanged)
    Q_PROPERTY(bool landed READ landed NOTIFY valuesChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY valuesChanged)
    Q_PROPERTY(QString totalBefore READ totalBefore CONSTANT)
    Q_PROPERTY(QString totalAfter READ totalAfter CONSTANT)
    Q_PROPERTY(IslandCard card READ card NOTIFY cardChanged)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(MotionCurve totalCurve READ totalCurve CONSTANT)
    // On a software rasteriser every frame repaints the whole window at the processor's cost, so the demo
    // plays on a clock of its own, a few steps a second, rather than with each frame of the display.
    Q_PROPERTY(bool stepped READ stepped CONSTANT)
    Q_PROPERTY(bool stepping READ stepping WRITE setStepping NOTIFY steppingChanged)
public:
    static constexpr int stepsPerSecond = SoftwareRasteriser::stepsPerSecond;

    explicit HeroDemoFrame(QObject* parent = nullptr);

    double time() const { return m_time; }
    void setTime(double seconds);
    bool still() const { return m_still; }
    void setStill(bool still);
    double cycle() const { return HeroDemoTimeline::duration; }

    const HeroDemoValues& values() const { return m_values; }
    double islandRadius() const { return m_island.radius; }
    double largestIslandRadius() const { return HeroDemoTimeline::island(1).radius; }
    double islandWidth() const { return m_island.width; }
    double islandHeight() const { return m_island.height; }
    double closure() const { return m_island.closure; }
    double content() const { return m_values.content; }
    double glow() const { return m_values.glow; }
    bool landed() const { return m_values.landed > 0.5; }
    // The tray total shown: the new one once the sale has landed.
    QString totalText() const { return landed() ? totalAfter() : totalBefore(); }
    QString totalBefore() const;
    QString totalAfter() const;
    IslandCard card() const { return m_card; }
    QColor accent() const;
    MotionCurve totalCurve() const;
    bool stepped() const;
    bool stepping() const { return m_stepper.isActive(); }
    // Plays on from the current time while set.
    void setStepping(bool stepping);

signals:
    void timeChanged();
    void stillChanged();
    void valuesChanged();
    void cardChanged();
    void steppingChanged();

private:
    void update();

    double m_time = 0;
    bool m_still = false;
    HeroDemoValues m_values;
    HeroDemoIsland m_island = HeroDemoTimeline::island(0);
    qint64 m_amount = -1;
    IslandCard m_card;
    QTimer m_stepper;
    QElapsedTimer m_steppingFor;
    double m_steppingFrom = 0;
};
