#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A provider's name and brand colour by its stored text; an unknown text reads as Stripe.
class ProviderInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString displayName(const QString& kind) const;
    Q_INVOKABLE QString brandColorHex(const QString& kind) const;
};
