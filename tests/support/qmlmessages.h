#pragma once

#include <QStringList>

// Collects what QML and JavaScript print as warnings or worse while it lives (they arrive through the
// message handler under the "qml" and "js" categories); every message still reaches the previous handler.
class QmlMessages {
public:
    QmlMessages();
    ~QmlMessages();
    QmlMessages(const QmlMessages&) = delete;
    QmlMessages& operator=(const QmlMessages&) = delete;

    QStringList& warnings();
};
