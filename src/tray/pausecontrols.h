#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

class Clock;
class UserDefaults;

// The pause actions the tray's panel and menu share, on the one stored pause and in the local time zone.
class PauseControls {
public:
    PauseControls(UserDefaults& defaults, const Clock& clock);

    // The stored pause while it lies ahead.
    std::optional<QDateTime> pausedUntil() const;
    void pauseForOneHour();
    void pauseUntilTomorrow();
    void resume();

    // "Notifications paused until " and the end's time of day in the locale's short form.
    static QString pausedLine(const QDateTime& until, const QTimeZone& zone);

private:
    UserDefaults& m_defaults;
    const Clock& m_clock;
};
