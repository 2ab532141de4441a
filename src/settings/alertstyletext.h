#pragma once

#include "model/preferences.h"

// How an alert style is named and described, in Settings and in onboarding alike.
struct AlertStyleText {
    const char* label;
    const char* description;
};

AlertStyleText alertStyleText(AlertStyle style);
