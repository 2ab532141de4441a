/*
 * Drives the reload throttle with a manual clock, so minutes pass without waiting, and records
 * when each reload reaches the widgets. A request either reloads at once or leaves one pending
 * call, which later requests share. The last test sends a real signal over the session bus instead
 * and is skipped where there is no bus.
 */
#include "core/widgetfeed/widgetreloadthrottle.h"

#include "core/widgetfeed/sessionbuswidgetcenter.h"
#include "core/widgetfeed/widgetcenter.h"
#include "shared/widget/widgetschanged.h"
#include "support/manualscheduler.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

const QDateTime start = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);

class RecordingWidgetCenter : public WidgetCenter {
public:
    explicit RecordingWidgetCenter(const Scheduler& clock)
        : m_clock(clock) {}
    // Measured on the wall clock, so a clock set back gives a negative number.
    void reloadAllTimelines() override { reloads.push_back(start.secsTo(m_clock.now())); }
    std::vector<qint64> reloads; // seconds after the start

private:
    const Scheduler& m_clock;
};

// QDBusConnection needs a receiving QObject; its signal passes the bus message on to a QSignalSpy.
class DBusSignalRecorder : public QObject {
    Q_OBJECT
signals:
    void received();
};

} // namespace

TEST(WidgetReloadThrottle, AtMostOneReloadAMinute) {
    ManualScheduler clock(start);
    RecordingWidgetCenter widgets(clock);
    WidgetReloadThrottle throttle(widgets, clock);
    // Moves the clock first, then asks for a reload at that moment.
    const auto refreshAt = [&](qint64 second) {
        clock.advanceTo(start.addSecs(second));
        throttle.reloadWidgetsThrottled();
    };

    refreshAt(0);
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0}));
    refreshAt(10); // schedules the reload for 60 s
    refreshAt(30); // covered by it
    EXPECT_TRUE(throttle.hasPendingReload());
    EXPECT_EQ(clock.pendingCalls(), 1u);
    refreshAt(59);
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0}));
    clock.advanceTo(start.addSecs(60));
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0, 60}));
    EXPECT_FALSE(throttle.hasPendingReload());
    EXPECT_EQ(throttle.lastWidgetReload(), start.addSecs(60));

    // The interval counts from the scheduled reload at 60 s, not from the request, so the next is
    // due at 60 + 60 = 120 s.
    refreshAt(61); // 1 s after the scheduled reload: the next one at 120 s
    clock.advanceTo(start.addSecs(119));
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0, 60}));
    clock.advanceTo(start.addSecs(120));
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0, 60, 120}));

    refreshAt(181); // 61 s after the last reload: at once
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0, 60, 120, 181}));
    EXPECT_FALSE(throttle.hasPendingReload());
}

TEST(WidgetReloadThrottle, AWallClockSetBackHoldsTheWidgetsForAtMostOneInterval) {
    ManualScheduler clock(start);
    RecordingWidgetCenter widgets(clock);
    WidgetReloadThrottle throttle(widgets, clock);
    throttle.reloadWidgetsThrottled();
    // The last reload now lies an hour in the future. Waiting until a minute after it would take
    // 3,660 s; the reload has to come after 60 s, at -3600 + 60 = -3540.
    clock.setWallClock(start.addSecs(-3600));
    throttle.reloadWidgetsThrottled();
    EXPECT_TRUE(throttle.hasPendingReload());
    clock.advance(60s);
    EXPECT_EQ(widgets.reloads, (std::vector<qint64>{0, -3540}));
}

TEST(SessionBusWidgetCenter, SendsWidgetsChangedOnTheSessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus; scripts/test provides one";
    DBusSignalRecorder recorder;
    // An empty service name accepts the signal from any sender on the bus.
    ASSERT_TRUE(bus.connect(QString(), WidgetsChanged::objectPath, WidgetsChanged::interfaceName,
                            WidgetsChanged::signalName, &recorder, SIGNAL(received())));
    QSignalSpy spy(&recorder, &DBusSignalRecorder::received);
    SessionBusWidgetCenter().reloadAllTimelines();
    EXPECT_TRUE(spy.wait(5000));
}

#include "core/widgetreloadthrottle_test.moc"
