#pragma once

#include <QDateTime>
#include <QTimeZone>

// When a timeline built at `now` asks for the next one: in half an hour, or at the next local midnight when
// that comes first. A midnight that a clock change skips is the day's first existing moment; of a midnight
// that comes twice, the first.
QDateTime nextReloadDate(const QDateTime& now, const QTimeZone& zone);
