#pragma once

#include "widgets/widgetappentity.h"

#include <optional>

// A widget's configuration: the one app it shows, or none for all apps.
struct SelectAppIntent {
    static inline const QString title = QStringLiteral("Choose app");
    static inline const QString appTitle = QStringLiteral("App");
    static inline const QString appDescription = QStringLiteral("Leave empty for all apps.");

    std::optional<WidgetAppEntity> app;

    bool operator==(const SelectAppIntent&) const = default;
};
