#pragma once

#include "core/celebrationpresenter.h"
#include "core/islandpresenter.h"
#include "core/salefanout.h"
#include "core/salenotifier.h"
#include "core/salesoundplayer.h"
#include "core/widgetcenter.h"

// Live-alert outlets that show, post and play nothing, for tests that look only at the core.
SaleFanOut::Outlets silentOutlets();
