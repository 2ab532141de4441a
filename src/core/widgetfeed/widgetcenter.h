#pragma once

// Tells the widget program that the snapshot file changed, so that every widget rebuilds its timeline.
class WidgetCenter {
public:
    virtual ~WidgetCenter() = default;
    virtual void reloadAllTimelines() = 0;
};
