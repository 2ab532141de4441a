#pragma once

#include <QObject>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// What QML windows ask of the desktop: to open over the window they belong to.
class Windows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Transient for `opener` and centred over it (see WindowPlacement::openOver).
    Q_INVOKABLE static void openOver(QWindow* window, QWindow* opener);
};
