#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Text shortened in its middle to fit a number of wrapped lines, keeping its beginning and its end: a URL
// stays recognisable by its host and its token. QML elides wrapped text only at the end.
class MiddleElision : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static MiddleElision* create(QQmlEngine*, QJSEngine*) { return new MiddleElision; }

    // The text unchanged when it fits `maxLines` lines of `width`, wrapped anywhere; else its longest
    // beginning and end of equal length around "…" that fit.
    Q_INVOKABLE static QString elided(const QString& text, const QFont& font, qreal width, int maxLines);
};
