#pragma once

#include "core/widgetfeed/widgetcenter.h"

// Announces a new snapshot as the signal WidgetsChanged of the interface "com.pennyloft.app" on the session
// bus; the widget program listens for it besides watching the file. Without a session bus nothing is sent.
class SessionBusWidgetCenter : public WidgetCenter {
public:
    void reloadAllTimelines() override;
};
