#pragma once

#include <QDateTime>

#include <chrono>

// The current moment, once the local day is at least `dayAge` old and has more than `dayLeft` to go: waits
// for that a few minutes a day. A case that makes sales a little before now and then reads "today" would
// otherwise find them in yesterday.
QDateTime nowAwayFromMidnight(std::chrono::seconds dayAge,
                              std::chrono::seconds dayLeft = std::chrono::seconds(30));
