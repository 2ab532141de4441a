/*
 * Gives each delayed call its own timer, a child of the caller's context, and keeps its wall-clock
 * deadline in a table from which timers are restarted after sleep.
 */
#include "core/systemscheduler.h"

#include <algorithm>

QDateTime SystemScheduler::now() const {
    return QDateTime::currentDateTimeUtc();
}

Scheduler::CallID SystemScheduler::after(std::chrono::milliseconds delay, QObject* context,
                                         std::function<void()> work) {
    const CallID id = m_nextID++;
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, work = std::move(work)] {
        m_timers.remove(id);
        // Deleted later, since this runs inside the timer's own signal. The table entry is gone
        // already, so `work` may cancel this id without effect.
        timer->deleteLater();
        work();
    });
    m_timers.insert(id, {timer, now().addMSecs(delay.count())});
    timer->start(delay);
    return id;
}

void SystemScheduler::cancel(CallID call) {
    if (QPointer<QTimer> timer = m_timers.take(call).timer)
        delete timer.data();
}

void SystemScheduler::recheckDeadlines() {
    const QDateTime current = now();
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (!it->timer) {
            // Its context went, and the timer with it.
            it = m_timers.erase(it);
            continue;
        }
        // An overdue call gets 0 ms and so runs from the event loop, not while this loop walks the
        // table.
        it->timer->start(std::max<qint64>(current.msecsTo(it->deadline), 0));
        ++it;
    }
}
