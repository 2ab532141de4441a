#pragma once

#include "model/eventpoint.h"

#include <QDateTime>

class Calendar;
struct SaleEvent;

// The dashboards count production sales of the last 13 calendar months.

// 13 calendar months before now; the distant past when the calendar cannot go back that far.
QDateTime productionEventsCutoff(const QDateTime& now, const Calendar& calendar);

// A stored sale flattened for analytics, with the base amount fixed when it was stored.
EventPoint eventPoint(const SaleEvent& event);
