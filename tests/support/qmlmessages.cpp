/*
 * Copies QML and JavaScript warnings into a static list through a message handler that passes each
 * message on. The list and the saved handler are shared by all instances, so only one may live at
 * a time.
 */
#include "support/qmlmessages.h"

#include <QtGlobal>

namespace {

QStringList& collected() {
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The category pointer may be null, which then counts as an empty name.
    const QLatin1String category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (category == QLatin1String("qml") || category == QLatin1String("js")))
        collected().append(message);
    previousHandler(type, context, message);
}

} // namespace

QmlMessages::QmlMessages() {
    collected().clear();
    previousHandler = qInstallMessageHandler(record);
}

QmlMessages::~QmlMessages() {
    qInstallMessageHandler(previousHandler);
}

QStringList& QmlMessages::warnings() {
    return collected();
}
