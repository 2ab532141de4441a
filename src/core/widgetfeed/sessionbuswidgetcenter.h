#pragma once

#include "core/widgetfeed/widgetcenter.h"

#include <QString>

// Announces a new snapshot as the signal WidgetsChanged of the interface "com.pennyloft.app" on the session
// bus; the widget program listens for it besides watching the file. Without a session bus nothing is sent.
class SessionBusWidgetCenter : public WidgetCenter {
public:
    static const QString objectPath;
    static const QString interfaceName;
    static const QString signalName;

    void reloadAllTimelines() override;
};
