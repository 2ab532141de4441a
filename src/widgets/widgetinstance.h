#pragma once

#include "widgets/selectappintent.h"
#include "widgets/widgetfamily.h"

#include <QPoint>
#include <QString>

// One widget on the desktop, as the host keeps it between runs.
struct WidgetInstance {
    QString id;
    QString kind;
    WidgetFamily family = WidgetFamily::small;
    SelectAppIntent configuration;
    QPoint position;

    bool operator==(const WidgetInstance&) const = default;
};
