#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class UserDefaults;

// The "privacyMode" preference, observed, so that every amount masks or unmasks the moment it changes.
class Privacy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    explicit Privacy(UserDefaults& defaults, QObject* parent = nullptr);
    static Privacy* create(QQmlEngine*, QJSEngine*);

    bool enabled() const { return m_enabled; }

signals:
    void enabledChanged();

private:
    void reload();

    UserDefaults& m_defaults;
    bool m_enabled = false;
};
