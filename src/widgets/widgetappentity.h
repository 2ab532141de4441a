#pragma once

#include <QString>

// One app a widget can be set to show, named as the snapshot's app entry names it.
struct WidgetAppEntity {
    QString id;
    QString name;

    bool operator==(const WidgetAppEntity&) const = default;
};
