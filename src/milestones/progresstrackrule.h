#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The progress track's fill width, for QML.
class ProgressTrackRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE double fillWidth(double fraction, double width) const;
};
