/*
 * Advances a looping progress from one of two tick sources, a timer or an animation. Changes of
 * the running flag, the item's visibility and its window all lead to one check, which starts or
 * stops the source only when the outcome differs. Each stop folds the time played into an offset,
 * so the next start goes on from the same place in the loop.
 */
#include "design/loopclock.h"

#include "design/softwarerasteriser.h"

#include <QQuickWindow>

#include <cmath>

LoopClock::LoopClock(QQuickItem* parent)
    : QQuickItem(parent)
    , m_stepped(SoftwareRasteriser::inUse()) {
    m_stepper.setInterval(1000 / stepsPerSecond);
    connect(&m_stepper, &QTimer::timeout, this, &LoopClock::tick);
}

void LoopClock::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    playIfShown();
}

void LoopClock::setDuration(int duration) {
    // Zero and negative values are refused because the loop position is a remainder and a quotient
    // by the duration.
    if (duration == m_duration || duration <= 0)
        return;
    m_duration = duration;
    emit durationChanged();
}

void LoopClock::setStepped(bool stepped) {
    // The stop must come before the switch: it reads the elapsed time from the clock that
    // `m_stepped` selects, and the other clock holds a different time.
    if (m_playing)
        stopTicks();
    m_stepped = stepped;
    if (m_playing)
        startTicks();
}

void LoopClock::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        playIfShown();
}

void LoopClock::watch(QQuickWindow* window) {
    // Drops the previous window's connection, so a window the item has left no longer triggers
    // checks.
    disconnect(m_visibility);
    if (window)
        m_visibility = connect(window, &QWindow::visibilityChanged, this, &LoopClock::playIfShown);
}

bool LoopClock::onScreen() const {
    const QQuickWindow* shownIn = window();
    return isVisible() && shownIn && shownIn->visibility() != QWindow::Hidden &&
           shownIn->visibility() != QWindow::Minimized;
}

void LoopClock::playIfShown() {
    const bool playing = m_running && onScreen();
    if (playing == m_playing)
        return;
    m_playing = playing;
    if (playing)
        startTicks();
    else
        stopTicks();
    emit playingChanged();
}

void LoopClock::startTicks() {
    if (m_stepped) {
        m_playingFor.start();
        m_stepper.start();
    } else {
        m_frames.start();
    }
}

void LoopClock::stopTicks() {
    // With a duration of 1000, 300 played before and 2900 since the start, the loop stands at 3200
    // mod 1000 = 200.
    m_playedBefore = std::fmod(m_playedBefore + playedFor(), double(m_duration));
    m_stepper.stop();
    m_frames.stop();
}

double LoopClock::playedFor() const {
    return m_stepped ? double(m_playingFor.elapsed()) : double(m_frames.currentTime());
}

void LoopClock::tick() {
    // With a duration of 2000, an offset of 500 and 4000 played, the remainder is 500 and progress
    // 0.25. The remainder stays below the duration, so progress wraps to 0 without reaching 1.
    const double progress = std::fmod(m_playedBefore + playedFor(), double(m_duration)) / m_duration;
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}
