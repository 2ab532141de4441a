#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The provider step's two sections of every provider, each {title, providers: [{kind, displayName,
// badges}]}, with the card's badge line already joined.
class ProviderSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
public:
    using QObject::QObject;

    static QVariantList sections();
};
