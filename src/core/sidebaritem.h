#pragma once

#include "model/storedenum.h"

// The six screens of the main window, in the order of the sidebar rows and of the Ctrl+1…6 commands.
enum class SidebarItem { myTree, overview, milestones, liveFeed, apps, settings };
template <> struct StoredNames<SidebarItem> {
    static constexpr std::array<std::string_view, 6> names = {"myTree",   "overview", "milestones",
                                                              "liveFeed", "apps",     "settings"};
};
