#pragma once

#include <QDateTime>

// The source of "now" for every date computation, so that tests can fix the moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The wall clock of this machine, in UTC.
    static const Clock& system();
};
