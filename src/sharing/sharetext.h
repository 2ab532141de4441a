#pragma once

#include "sharing/shareoptions.h"

#include <QString>

// The text prefilled into a post of the chosen card; empty when the request lacks that card's data.
QString shareText(const ShareRequest& request, const ShareOptions& options);
