#pragma once

#include "widgets/widgetinstance.h"

#include <QList>
#include <QString>

#include <optional>

// The host's list of widgets, "$XDG_CONFIG_HOME/pennyloft/widgets.json": the only file the widget program
// writes.
namespace WidgetInstanceFile {

QString path();
// An empty list when there is no file; none when the file is not exactly of the host's form.
std::optional<QList<WidgetInstance>> read(const QString& path);
// Replaces the file whole, readable by its owner only; false when it could not be written.
bool write(const QList<WidgetInstance>& instances, const QString& path);
// Keeps an unreadable file for the user under "<path>.unreadable", in place of any kept before, so that the
// next write does not overwrite it. The new path, or none when it could not be moved.
std::optional<QString> moveAside(const QString& path);

} // namespace WidgetInstanceFile
