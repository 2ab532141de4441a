#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The desktop clipboard for text the user carries elsewhere (a webhook URL, a setup value).
class PlainClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static PlainClipboard* create(QQmlEngine*, QJSEngine*) { return new PlainClipboard; }

    // Replaces everything the clipboard holds, every other type included, with this plain text.
    Q_INVOKABLE void copy(const QString& text) const;
};
