#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What the connect step shows of a provider, from its capabilities, for QML.
class ConnectCapabilities : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static ConnectCapabilities* create(QQmlEngine*, QJSEngine*) { return new ConnectCapabilities; }

    // {displayName, showsModePicker, apiKeyIsFile, webhookNeedsSecret, setupSteps: [{id, title, detail,
    // copyable}], dashboardURL, signingSecretLabel, apiKeyLabel, apiKeyPlaceholder, permissionsSentence,
    // extraFields: [{key, label, placeholder, help}]}; empty for an unknown provider. `permissionsSentence`
    // is rich text with only "Read" in bold, the permission names escaped; empty without permissions.
    Q_INVOKABLE static QVariantMap of(const QString& kind);
};
