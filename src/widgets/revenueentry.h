#pragma once

#include "shared/widget/widgetdisplaymodel.h"
#include "widgets/widgetfamily.h"

#include <QDateTime>

// What one widget shows until its next answer: the model of one snapshot, built at `date`.
struct RevenueEntry {
    QDateTime date;
    WidgetDisplayModel model;
    WidgetFamily family = WidgetFamily::small;
};
