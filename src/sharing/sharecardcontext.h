#pragma once

#include "model/calendar.h"

#include <QDateTime>
#include <QString>

// What a card reads besides its request and options: the moment, the calendar and the ICU locale of its
// dates. Tests pin all three.
struct ShareCardContext {
    QDateTime now;
    Calendar calendar;
    QString locale; // ICU locale identifier

    static ShareCardContext current();

    // `moment` in the calendar's zone with the fields of an ICU skeleton, in the locale's order.
    QString dateText(const QDateTime& moment, const char* skeleton) const;
    // A time of day alone, in the locale's short style.
    QString shortTimeText(const QDateTime& moment) const;
};
