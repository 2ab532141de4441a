/*
 * Holds the revenue widget's kind, texts and sizes as constants. They are static inline, so all
 * users share one copy and need no object to read them.
 */
#pragma once

#include "widgets/widgetfamily.h"

#include <QList>
#include <QString>

// The one widget the program offers, as the gallery presents it.
struct RevenueWidget {
    static inline const QString kind = QStringLiteral("KestrelRevenue");
    static inline const QString displayName = QStringLiteral("Revenue");
    static inline const QString description =
        QStringLiteral("Today's revenue, live from all your apps or just one.");
    static inline const QList<WidgetFamily> supportedFamilies{WidgetFamily::small, WidgetFamily::medium,
                                                              WidgetFamily::large};
};
