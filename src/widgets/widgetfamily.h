#pragma once

#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

// The three sizes a revenue widget comes in.
enum class WidgetFamily { small, medium, large };

// "small", "medium", "large", as the host's instance file stores them.
QString familyName(WidgetFamily family);
std::optional<WidgetFamily> familyFromName(QStringView name);
// Logical pixels.
QSize familySize(WidgetFamily family);
