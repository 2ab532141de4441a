#pragma once

#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salefanout.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/widgetfeed/sessionbuswidgetcenter.h"

#include <memory>

// Alerts that show nothing, for tests of a live core whose island, celebration, notifications and sounds are
// not what they look at. Only the widget announcement is real.
struct QuietIsland : IslandPresenter {
    void enqueue(const IslandItem&) override {}
};

struct QuietCelebration : CelebrationPresenter {
    void show(const Celebration&) override {}
};

struct QuietNotifier : SaleNotifier {
    void post(const IslandItem&) override {}
};

struct QuietSound : SaleSoundPlayer {
    void play(SaleSound, bool) override {}
};

inline SaleFanOut::Outlets quietAlertOutlets() {
    return {std::make_unique<QuietIsland>(), std::make_unique<QuietCelebration>(),
            std::make_unique<QuietNotifier>(), std::make_unique<QuietSound>(),
            std::make_unique<SessionBusWidgetCenter>()};
}
