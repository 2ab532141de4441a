#pragma once

#include <QString>

// A folder under the cache directory that only the user can enter, for the images "Open image" hands to
// the viewer. Emptied on first use in each run, so old cards do not pile up. Empty when it cannot be made.
QString shareImageFolder();
