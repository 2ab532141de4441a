/*
 * Reads and sets the stored pause through NotificationPause, handing it the injected clock's time
 * as now. No pause is cached here, so separate instances over the same defaults see the same one.
 */
#include "tray/pausecontrols.h"

#include "core/fanout/notificationpause.h"
#include "design/datetexts.h"
#include "model/clock.h"
#include "platform/userdefaults.h"

PauseControls::PauseControls(UserDefaults& defaults, const Clock& clock)
    : m_defaults(defaults)
    , m_clock(clock) {}

std::optional<QDateTime> PauseControls::pausedUntil() const {
    return NotificationPause::pausedUntil(m_defaults, m_clock.now());
}

void PauseControls::pauseForOneHour() {
    // The hour in seconds.
    NotificationPause::pause(m_defaults, 3600, m_clock.now());
}

void PauseControls::pauseUntilTomorrow() {
    NotificationPause::pauseUntilTomorrow(m_defaults, QTimeZone::systemTimeZone(), m_clock.now());
}

void PauseControls::resume() {
    // Having no stored value means not paused. PauseMenuItems watches this same key, so the two
    // spellings must stay equal.
    m_defaults.remove(QStringLiteral("notificationsPausedUntil"));
}

QString PauseControls::pausedLine(const QDateTime& until, const QTimeZone& zone) {
    return QStringLiteral("Notifications paused until ") + skeletonDateText(until, zone, "jmm");
}
