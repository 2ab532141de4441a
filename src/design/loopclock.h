#pragma once

#include "design/softwarerasteriser.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The time of a looping animation: `progress` goes from 0 to 1 over `duration` milliseconds, over and over,
// while `running` and the item is on screen (visible, in a window neither hidden nor minimised). With a
// hardware renderer it moves on with every frame; on a software rasteriser, where each frame redraws the
// whole window on the processor, it steps a few times a second by the time that passed. The frames' time
// is the animation driver's, as Qt Quick's own animations take it; the steps' is the system's.
class LoopClock : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
public:
    static constexpr int stepsPerSecond = SoftwareRasteriser::stepsPerSecond;

    explicit LoopClock(QQuickItem* parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);
    int duration() const { return m_duration; }
    void setDuration(int duration);
    double progress() const { return m_progress; }
    bool playing() const { return m_playing; }

    bool stepped() const { return m_stepped; }
    // The program asks the renderer; a test may choose.
    void setStepped(bool stepped);

signals:
    void runningChanged();
    void durationChanged();
    void progressChanged();
    void playingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Ticks with the frames of the animation driver, for as long as it runs.
    class FrameTicks : public QAbstractAnimation {
    public:
        explicit FrameTicks(LoopClock& clock)
            : m_clock(clock) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override { m_clock.tick(); }

    private:
        LoopClock& m_clock;
    };

    bool onScreen() const;
    void playIfShown();
    void startTicks();
    void stopTicks();
    // Milliseconds since the ticks last started.
    double playedFor() const;
    void tick();
    void watch(QQuickWindow* window);

    bool m_running = false;
    int m_duration = 1000;
    double m_progress = 0;
    bool m_playing = false;
    bool m_stepped;
    // Where the loop stood when the ticks last started, in milliseconds.
    double m_playedBefore = 0;
    QElapsedTimer m_playingFor;
    QTimer m_stepper;
    FrameTicks m_frames{*this};
    QMetaObject::Connection m_visibility;
};
