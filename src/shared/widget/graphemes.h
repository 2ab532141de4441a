#pragma once

#include <QString>
#include <QStringList>

// The user-perceived characters (extended grapheme clusters, ICU) of a text, in order.
QStringList graphemeClusters(const QString& text);
