#pragma once

#include <QList>
#include <QVariantList>

// Whole numbers handed over from QML as a list of numbers.
QList<qint64> integerList(const QVariantList& list);
