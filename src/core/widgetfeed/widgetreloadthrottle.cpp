/*
 * Passes a reload request on at once or folds it into one delayed call, steered by the time of the
 * last reload and a pending flag.
 */
#include "core/widgetfeed/widgetreloadthrottle.h"

#include "core/scheduler.h"
#include "core/widgetfeed/widgetcenter.h"

#include <algorithm>

WidgetReloadThrottle::WidgetReloadThrottle(WidgetCenter& widgets, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_widgets(widgets)
    , m_scheduler(scheduler) {}

void WidgetReloadThrottle::reloadWidgetsThrottled() {
    const QDateTime now = m_scheduler.now();
    // A last reload at 12:00:00 and a request at 12:00:20 give a delay of 60,000 - 20,000 = 40,000
    // ms.
    if (m_lastWidgetReload && now < m_lastWidgetReload->addMSecs(intervalMSecs)) {
        if (m_pendingReload)
            return;
        // A wall clock set back must not hold the widgets for longer than one interval.
        const qint64 delay =
            std::clamp<qint64>(intervalMSecs - m_lastWidgetReload->msecsTo(now), 0, intervalMSecs);
        m_pendingReload = true;
        m_scheduler.after(std::chrono::milliseconds(delay), this, [this] {
            m_pendingReload = false;
            // Read anew, so the next interval counts from this reload and not from the request.
            m_lastWidgetReload = m_scheduler.now();
            m_widgets.reloadAllTimelines();
        });
        return;
    }
    m_lastWidgetReload = now;
    m_widgets.reloadAllTimelines();
}
