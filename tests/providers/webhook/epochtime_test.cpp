/*
 * Pins the range in which a number of seconds or milliseconds since the epoch becomes a UTC date:
 * from the start of year 1 to the last millisecond of 9999. Anything else, including NaN, infinity
 * and an absent value, has to give no date rather than a wrong one.
 */
#include "providers/webhook/epochtime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(EpochTime, OnlyFourDigitYearsAreDates) {
    const QDateTime lastSecond(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    const QDateTime firstSecond(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    const struct {
        const char* name;
        // A double, so fractions count: 1.5 becomes 1500 ms. A millisecond stamp sent by mistake,
        // 1692222229997, lies beyond the last second of 9999, 253402300799, and is refused.
        std::optional<double> seconds;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"1e11 s, in the year 5138", 1e11, QDateTime::fromSecsSinceEpoch(100'000'000'000, QTimeZone::utc())},
        {"a fraction kept to the millisecond", 1.5, QDateTime::fromMSecsSinceEpoch(1500, QTimeZone::utc())},
        {"the last second of 9999", double(lastSecond.toSecsSinceEpoch()), lastSecond},
        {"the first second of 10000", double(lastSecond.toSecsSinceEpoch() + 1), std::nullopt},
        {"the first second of year 1", double(firstSecond.toSecsSinceEpoch()), firstSecond},
        {"milliseconds sent as seconds", 1692222229997.0, std::nullopt},
        {"1e14 s", 1e14, std::nullopt},
        {"-1e11 s, before year 1", -1e11, std::nullopt},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"infinite", std::numeric_limits<double>::infinity(), std::nullopt},
        {"absent", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> date = dateFromEpochSeconds(c.seconds);
        // Stops the test on a mismatch, so the expected value is there whenever the date is.
        ASSERT_EQ(date.has_value(), c.expected.has_value());
        if (date) {
            EXPECT_EQ(*date, *c.expected);
            // Qt gives an empty text for years beyond 9999, so an accepted date must also be one
            // that can be written out.
            EXPECT_FALSE(date->toString(Qt::ISODateWithMs).isEmpty());
        }
    }
    // The last accepted millisecond and the first refused one, a single step apart.
    EXPECT_EQ(dateFromEpochMilliseconds(253'402'300'799'999.0), lastSecond.addMSecs(999));
    EXPECT_FALSE(dateFromEpochMilliseconds(253'402'300'800'000.0));
}

} // namespace
