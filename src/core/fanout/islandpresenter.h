#pragma once

struct IslandItem;

// The card that drops out of the top of the screen; later items wait in its queue.
class IslandPresenter {
public:
    virtual ~IslandPresenter() = default;
    // Returns at once.
    virtual void enqueue(const IslandItem& item) = 0;
};
