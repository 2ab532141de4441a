#include "core/systemscheduler.h"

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
        timer->deleteLater();
        work();
    });
    m_timers.insert(id, timer);
    timer->start(delay);
    return id;
}

void SystemScheduler::cancel(CallID call) {
    if (QPointer<QTimer> timer = m_timers.take(call))
        delete timer.data();
}
