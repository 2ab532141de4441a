#pragma once

#include <QStringList>

class QQmlEngine;

// Collects what QML reports as warnings (console.warn, binding errors, engine warnings) for as long as it
// lives, so that a view test can fail on any.
class QmlWarnings {
public:
    QmlWarnings();
    ~QmlWarnings();
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

    // Also the warnings an engine reports itself, outside the message handler.
    void watch(QQmlEngine& engine);
    const QStringList& list() const;
    void clear();
};
