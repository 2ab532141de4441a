/*
 * Simulates time for scheduled work. Each call gets both a due time on the monotonic count and a
 * wall-clock deadline; advance() runs calls by due time, and the other ways of moving time end in
 * it.
 */
#include "support/manualscheduler.h"

#include <algorithm>

Scheduler::CallID ManualScheduler::after(std::chrono::milliseconds delay, QObject* context,
                                         std::function<void()> work) {
    const CallID id = m_nextID++;
    const qint64 wait = std::max<qint64>(delay.count(), 0);
    m_calls.emplace(id, Call{m_elapsed + wait, now().addMSecs(wait), context, std::move(work)});
    return id;
}

void ManualScheduler::recheckDeadlines() {
    const QDateTime current = now();
    // With 5000 ms left, a sleep of 3000 ms leaves a wait of 2000 ms here; a deadline already
    // passed becomes due now.
    for (auto& [id, call] : m_calls)
        call.due = m_elapsed + std::max<qint64>(current.msecsTo(call.deadline), 0);
    advance(std::chrono::milliseconds(0));
}

void ManualScheduler::advance(std::chrono::milliseconds by) {
    const qint64 target = m_elapsed + by.count();
    while (true) {
        // The earliest due call; calls due at one moment run in the order they were made.
        auto next = std::min_element(m_calls.begin(), m_calls.end(), [](const auto& a, const auto& b) {
            return a.second.due < b.second.due;
        });
        if (next == m_calls.end() || next->second.due > target)
            break;
        // Taken out of the map before it runs, because the work may schedule or cancel calls
        // itself. A new call due within the target still runs in this loop.
        Call call = std::move(next->second);
        m_calls.erase(next);
        m_elapsed = std::max(m_elapsed, call.due);
        // The guarded pointer is null once the context is destroyed, and the work is then dropped.
        if (call.context)
            call.work();
    }
    m_elapsed = std::max(m_elapsed, target);
}

void ManualScheduler::advanceTo(const QDateTime& moment) {
    advance(std::chrono::milliseconds(std::max<qint64>(now().msecsTo(moment), 0)));
}

void ManualScheduler::setWallClock(const QDateTime& moment) {
    // now() adds m_elapsed back, so it returns exactly this moment. Due times stay as they are
    // until recheckDeadlines().
    m_wallAtZero = moment.addMSecs(-m_elapsed);
}
