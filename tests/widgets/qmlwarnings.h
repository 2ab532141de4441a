#pragma once

#include <QString>
#include <QStringList>

// Records every warning that QML and JavaScript print for as long as it lives.
class QmlWarnings {
public:
    QmlWarnings();
    ~QmlWarnings();
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

    QStringList all() const;
    std::string text() const { return all().join('\n').toStdString(); }
};
