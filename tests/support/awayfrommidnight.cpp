/*
 * Polls the local clock once a second until the second of the day lies in the window: with 30
 * seconds to spare, 86,369 passes and 86,370 waits.
 */
#include "support/awayfrommidnight.h"

#include <QThread>

QDateTime nowAwayFromMidnight(std::chrono::seconds dayAge, std::chrono::seconds dayLeft) {
    constexpr qint64 day = 86'400;
    while (true) {
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 second = now.time().msecsSinceStartOfDay() / 1000;
        if (second >= dayAge.count() && second < day - dayLeft.count())
            return now.toUTC();
        QThread::sleep(1);
    }
}
