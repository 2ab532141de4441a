#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

class Scheduler;
class WidgetCenter;

// Reloads the widgets at most once a minute: a request within 60 s of the last reload schedules one reload
// for the end of that minute, and further requests until then are covered by it. Nothing cancels it.
class WidgetReloadThrottle : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 intervalMSecs = 60'000;

    WidgetReloadThrottle(WidgetCenter& widgets, Scheduler& scheduler, QObject* parent = nullptr);

    void reloadWidgetsThrottled();

    const std::optional<QDateTime>& lastWidgetReload() const { return m_lastWidgetReload; }
    bool hasPendingReload() const { return m_pendingReload; }

private:
    WidgetCenter& m_widgets;
    Scheduler& m_scheduler;
    std::optional<QDateTime> m_lastWidgetReload;
    bool m_pendingReload = false;
};
