#pragma once

#include "widgets/widgetappentity.h"

#include <QList>
#include <QStringList>

// The apps a widget can be set to, read from the snapshot file at every call, in the file's order.
class WidgetAppQuery {
public:
    // Empty when the file cannot be read.
    static QList<WidgetAppEntity> allEntities();
    // The apps among `ids`, in the file's order and each once; ids of no app are dropped.
    static QList<WidgetAppEntity> entities(const QStringList& ids);
    static QList<WidgetAppEntity> suggestedEntities();
};
