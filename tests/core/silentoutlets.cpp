/*
 * Supplies a fan-out with outlets whose methods do nothing; one class implements the five
 * interfaces with empty bodies.
 */
#include "silentoutlets.h"

namespace {

struct Silent : IslandPresenter, CelebrationPresenter, SaleNotifier, SaleSoundPlayer, WidgetCenter {
    void enqueue(const IslandItem&) override {}
    void show(const Celebration&) override {}
    void post(const IslandItem&) override {}
    void play(SaleSound, bool) override {}
    void reloadAllTimelines() override {}
};

} // namespace

SaleFanOut::Outlets silentOutlets() {
    // Each slot owns its object through a unique_ptr, so each needs a separate Silent.
    return SaleFanOut::Outlets{std::make_unique<Silent>(), std::make_unique<Silent>(),
                               std::make_unique<Silent>(), std::make_unique<Silent>(),
                               std::make_unique<Silent>()};
}
