/*
 * Gives each widget size its name and its size in pixels, and turns a name back into a size.
 */
#include "widgets/widgetfamily.h"

QString familyName(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("small");
    case WidgetFamily::medium:
        return QStringLiteral("medium");
    case WidgetFamily::large:
        return QStringLiteral("large");
    }
    return {};
}

// Compares with what familyName returns, so both directions share one spelling. Case counts:
// "Small" gives none, as does an empty name.
std::optional<WidgetFamily> familyFromName(QStringView name) {
    for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        if (name == familyName(family))
            return family;
    }
    return std::nullopt;
}

QSize familySize(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::small:
        return {170, 170};
    case WidgetFamily::medium:
        return {364, 170};
    case WidgetFamily::large:
        return {364, 382};
    }
    return {};
}
