#pragma once

#include "platform/loginitem.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The state behind the "Open Pennyloft at login" switch. It always starts from the desktop's autostart
// entry, never from a preference of its own.
class LaunchAtLogin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    // The failure of the last change, with its prefix; empty after a success.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit LaunchAtLogin(QObject* parent = nullptr);

    bool isOn() const { return m_isOn; }
    QString error() const { return m_error; }

    // Registers or removes the autostart entry; a failure is kept in `error` and the switch follows the
    // entry as it really is.
    Q_INVOKABLE void setLaunchAtLogin(bool on);
    // Reads the entry again, for a change made outside the application.
    Q_INVOKABLE void refresh();

signals:
    void isOnChanged();
    void errorChanged();

private:
    void setIsOn(bool on);
    void setError(QString error);

    LoginItem m_item;
    bool m_isOn = false;
    QString m_error;
};
