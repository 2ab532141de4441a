/*
 * Sets up the preference defaults, carries an old setting over, and turns stored values into
 * usable ones. Registration and migration share one function, which then leaves the store ready
 * for storedPreference() to read enumerations by key. periodStart() is independent of the store
 * and works on calendar days alone.
 */
#include "model/preferences.h"

#include "model/calendar.h"
#include "model/preferredbasecurrency.h"
#include "platform/userdefaults.h"

void registerDefaultPreferences(UserDefaults& defaults) {
    defaults.registerDefaults({
        {QStringLiteral("baseCurrency"), localeCurrencyOrUSD()},
        {QStringLiteral("menuBarMode"), QStringLiteral("todayTotal")},
        {QStringLiteral("privacyMode"), false},
        {QStringLiteral("alertStyle"), QStringLiteral("both")},
        {QStringLiteral("soundEnabled"), true},
        {QStringLiteral("soundName"), QStringLiteral("chaching")},
        {QStringLiteral("quietHoursEnabled"), false},
        {QStringLiteral("quietStartMinutes"), qint64(1320)},
        {QStringLiteral("quietEndMinutes"), qint64(480)},
        {QStringLiteral("sandboxAlerts"), false},
        {QStringLiteral("onboardingCompleted"), false},
    });

    const QString legacy = QStringLiteral("islandEnabled");
    if (!defaults.hasStoredValue(legacy))
        return;
    // Asks for a stored value because the default registered above would otherwise look like a
    // user's choice. A legacy false becomes "notification"; a legacy true writes nothing, so
    // "both" applies.
    if (!defaults.hasStoredValue(QStringLiteral("alertStyle")) && defaults.boolean(legacy) == false)
        defaults.set(QStringLiteral("alertStyle"), QStringLiteral("notification"));
    // Removed whatever its value was, so the next launch returns early above.
    defaults.remove(legacy);
}

std::optional<QDateTime> periodStart(RevenuePeriod period, const QDateTime& date, const Calendar& calendar) {
    int daysBack = 0;
    switch (period) {
    case RevenuePeriod::today:
        break;
    case RevenuePeriod::last7:
        // The window includes the day of `date` itself, so seven days means six back: 10 March
        // starts on 4 March.
        daysBack = 6;
        break;
    case RevenuePeriod::last30:
        daysBack = 29;
        break;
    case RevenuePeriod::allTime:
        return std::nullopt;
    }
    const QDate first = calendar.date(date).addDays(-daysBack);
    if (!first.isValid())
        return std::nullopt;
    return calendar.startOfDay(first);
}

// Missing text and text that matches no case both end at the fallback.
template <typename E> E storedPreference(const UserDefaults& defaults, const QString& key, E fallback) {
    if (const auto text = defaults.string(key)) {
        if (const auto value = fromStoredText<E>(*text))
            return *value;
    }
    return fallback;
}

// The template body lives in this source file, so an enumeration used from elsewhere needs its own
// line here or linking fails.
template MenuBarMode storedPreference(const UserDefaults&, const QString&, MenuBarMode);
template AlertStyle storedPreference(const UserDefaults&, const QString&, AlertStyle);
template FeedDensity storedPreference(const UserDefaults&, const QString&, FeedDensity);
template AppsLayout storedPreference(const UserDefaults&, const QString&, AppsLayout);
template RevenuePeriod storedPreference(const UserDefaults&, const QString&, RevenuePeriod);
