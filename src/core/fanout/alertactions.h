#pragma once

#include <QString>

#include <functional>

struct IslandItem;

// What the user can do with a live alert: open the main window on its sale, or share it. The island hands
// over its item, a notification the id of its sale (empty when it carried none).
template <typename Subject> struct AlertActions {
    std::function<void(const Subject&)> onOpen;
    std::function<void(const Subject&)> onShare;
};

using IslandActions = AlertActions<IslandItem>;
using NotificationActions = AlertActions<QString>;
