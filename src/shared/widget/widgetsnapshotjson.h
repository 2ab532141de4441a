#pragma once

#include "shared/widget/widgetsnapshot.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The file's JSON form: keys are the field names in declaration order, dates are seconds since 1970 as
// floating point, integers exact, "iconPNG" Base64 and left out when there is no icon.
nlohmann::ordered_json toJson(const WidgetSnapshot& snapshot);
std::string encodedWidgetSnapshot(const WidgetSnapshot& snapshot);

// Strict: every key but "iconPNG" must be present with its type; unknown keys are ignored.
std::optional<WidgetSnapshot> widgetSnapshotFromJson(const nlohmann::json& json);
std::optional<WidgetSnapshot> decodedWidgetSnapshot(const QByteArray& bytes);
