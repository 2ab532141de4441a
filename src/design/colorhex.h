#pragma once

#include <QColor>
#include <QStringView>

// A stored colour text as a QColor, through the one shared colour reader.
QColor colorFromHex(QStringView hex);
