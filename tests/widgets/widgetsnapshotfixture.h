#pragma once

#include "shared/widget/widgetsnapshot.h"

// A small written-once snapshot: apps "a" and "b" in that order, a sale of each, and one hour of sales.
WidgetSnapshot twoAppSnapshot();
