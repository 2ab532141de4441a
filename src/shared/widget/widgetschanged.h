#pragma once

#include <QString>

// The session-bus signal by which the application tells the widget program that it wrote a new snapshot.
namespace WidgetsChanged {
inline const QString objectPath = QStringLiteral("/com/pennyloft/app");
inline const QString interfaceName = QStringLiteral("com.pennyloft.app");
inline const QString signalName = QStringLiteral("WidgetsChanged");
} // namespace WidgetsChanged
