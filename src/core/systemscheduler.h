#pragma once

#include "core/scheduler.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

// The real clock: the system time and precise single-shot timers.
class SystemScheduler : public Scheduler {
public:
    QDateTime now() const override;
    CallID after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
    void cancel(CallID call) override;
    void recheckDeadlines() override;

private:
    struct Pending {
        QPointer<QTimer> timer;
        QDateTime deadline; // by the wall clock
    };

    CallID m_nextID = 1;
    QHash<CallID, Pending> m_timers;
};
