#pragma once

#include <QAnimationDriver>

// Drives Qt Quick's animations by hand while it lives: they stand still between calls of `advance`, so a
// test can look at an animation's start, middle and end whatever the machine's load.
class VirtualAnimationClock : public QAnimationDriver {
public:
    VirtualAnimationClock() { install(); }
    ~VirtualAnimationClock() override { uninstall(); }
    VirtualAnimationClock(const VirtualAnimationClock&) = delete;
    VirtualAnimationClock& operator=(const VirtualAnimationClock&) = delete;

    void advance(qint64 msecs) {
        m_elapsed += msecs;
        QAnimationDriver::advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Counts from its start, as the system's driver does: Qt starts the driver again whenever animations
    // begin after none ran, and takes its time from there.
    void start() override {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
