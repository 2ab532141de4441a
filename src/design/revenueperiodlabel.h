#pragma once

#include "model/preferences.h"

#include <QString>

// A revenue period as the sidebar's period menu and the General tab's picker name it: "Last 7 days".
QString revenuePeriodLabel(RevenuePeriod period);
