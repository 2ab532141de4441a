#pragma once

#include "core/scheduler.h"

#include <QPointer>

#include <map>

// A clock that moves only when the test says so. Delays run on its monotonic time; calls that fall due run in
// time order as the clock passes them. The wall clock can also be set like a user setting the system time.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start)
        : m_wallAtZero(std::move(start)) {}

    QDateTime now() const override { return m_wallAtZero.addMSecs(m_elapsed); }
    CallID after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
    void cancel(CallID call) override { m_calls.erase(call); }
    void recheckDeadlines() override;

    void advance(std::chrono::milliseconds by);
    // Forward only: a moment in the past runs nothing.
    void advanceTo(const QDateTime& moment);
    // Changes the wall clock without any time passing.
    void setWallClock(const QDateTime& moment);
    // A suspend: the wall clock moves on while the monotonic clock, and every pending call, stands still.
    void sleep(std::chrono::milliseconds duration) { m_wallAtZero = m_wallAtZero.addMSecs(duration.count()); }
    size_t pendingCalls() const { return m_calls.size(); }

private:
    struct Call {
        qint64 due;
        QDateTime deadline; // by the wall clock
        QPointer<QObject> context;
        std::function<void()> work;
    };

    QDateTime m_wallAtZero;
    qint64 m_elapsed = 0;
    CallID m_nextID = 1;
    std::map<CallID, Call> m_calls;
};
