#pragma once

#include "shared/widget/widgetsnapshot.h"

#include <optional>

// The snapshot file as the application last wrote it; none when there is no data folder, no file, or a
// file that does not read as a whole snapshot. Reads anew on every call and reports nothing.
std::optional<WidgetSnapshot> loadSnapshot();
