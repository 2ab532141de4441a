#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

// The wall clock and delayed calls on the main thread, behind one seam so that timelines can be tested on a
// clock the test moves by hand.
class Scheduler {
public:
    using CallID = quint64;

    virtual ~Scheduler() = default;

    virtual QDateTime now() const = 0;

    // Runs `work` once, `delay` from now on a monotonic clock, unless it is cancelled first or `context` is
    // destroyed first.
    virtual CallID after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) = 0;
    // An unknown or finished call is no error.
    virtual void cancel(CallID call) = 0;
    // After the machine has slept, when a monotonic clock stood still: every pending call whose deadline by
    // the wall clock has passed runs at once, the others wait only for the time they have left.
    virtual void recheckDeadlines() = 0;
};
