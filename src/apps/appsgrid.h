#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The grid's adaptive columns: as many as fit at 250 points or more with 16 between them, each at most 420
// wide; the grid is centred when its columns are capped.
class AppsGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr double minimumColumnWidth = 250;
    static constexpr double maximumColumnWidth = 420;
    static constexpr double spacing = 16;

    using QObject::QObject;

    Q_INVOKABLE static int columnCount(double width);
    Q_INVOKABLE static double columnWidth(double width);
};
