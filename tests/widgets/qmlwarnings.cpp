/*
 * Collects QML and JavaScript warnings through Qt's message handler and passes each message on to
 * the handler installed before. The list and that handler are file-wide, so lifetimes of two
 * instances must not overlap.
 */
#include "qmlwarnings.h"

#include <QtGlobal>

namespace {

QStringList recorded;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The category may be null.
    const QLatin1String category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (category == QLatin1String("qml") || category == QLatin1String("js") ||
         message.contains(QLatin1String(".qml:"))))
        recorded.append(message);
    previous(type, context, message);
}

} // namespace

QmlWarnings::QmlWarnings() {
    recorded.clear();
    previous = qInstallMessageHandler(record);
}

QmlWarnings::~QmlWarnings() {
    qInstallMessageHandler(previous);
}

QStringList QmlWarnings::all() const {
    return recorded;
}
