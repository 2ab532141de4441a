/*
 * Gathers QML warnings from two sources in one static list: the process's message handler and the
 * signal of each engine given to watch(). The list outlives the instance and is not emptied on
 * construction, so clear() is what separates one test's warnings from the next.
 */
#include "support/qmlwarnings.h"

#include <QQmlEngine>
#include <QQmlError>

namespace {

QStringList& recorded() {
    static QStringList warnings;
    return warnings;
}

// Kept at file scope because a Qt message handler is a plain function without an object; one
// instance at a time may use it.
QtMessageHandler previousHandler = nullptr;

// console.warn and friends arrive through the message handler under the "qml" and "js" categories.
void recordQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QLatin1String category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (category == QLatin1String("qml") || category == QLatin1String("js")))
        recorded().append(message);
    previousHandler(type, context, message);
}

} // namespace

QmlWarnings::QmlWarnings() {
    previousHandler = qInstallMessageHandler(recordQmlMessages);
}

QmlWarnings::~QmlWarnings() {
    qInstallMessageHandler(previousHandler);
}

void QmlWarnings::watch(QQmlEngine& engine) {
    // The engine is also the connection's context, so recording from it ends with the engine.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            recorded().append(error.toString());
    });
}

const QStringList& QmlWarnings::list() const {
    return recorded();
}

void QmlWarnings::clear() {
    recorded().clear();
}
