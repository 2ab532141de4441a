/*
 * Turns a revenue period into its fixed English label with a plain switch.
 */
#include "design/revenueperiodlabel.h"

QString revenuePeriodLabel(RevenuePeriod period) {
    switch (period) {
    case RevenuePeriod::today:
        return QStringLiteral("Today");
    case RevenuePeriod::last7:
        return QStringLiteral("Last 7 days");
    case RevenuePeriod::last30:
        return QStringLiteral("Last 30 days");
    case RevenuePeriod::allTime:
        return QStringLiteral("All time");
    }
    // Reaching this is undefined behaviour, so a new period needs its own case above.
    Q_UNREACHABLE();
}
