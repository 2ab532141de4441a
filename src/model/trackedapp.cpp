/*
 * Works out an app's platform from its stored text on each call.
 */
#include "model/trackedapp.h"

AppPlatform TrackedApp::platform() const {
    return fromStoredText<AppPlatform>(platformRaw).value_or(AppPlatform::other);
}
