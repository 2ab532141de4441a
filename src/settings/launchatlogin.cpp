/*
 * Switches the autostart entry for the running executable on or off, then takes isOn from a fresh
 * status read and signals only what differs.
 */
#include "settings/launchatlogin.h"

#include <QCoreApplication>

LaunchAtLogin::LaunchAtLogin(QObject* parent)
    : QObject(parent)
    , m_item(QCoreApplication::applicationFilePath()) {
    // Assigned directly instead of through setIsOn(), as nothing can be connected to isOnChanged()
    // during construction.
    m_isOn = m_item.status() == LoginItem::Status::enabled;
}

void LaunchAtLogin::setLaunchAtLogin(bool on) {
    try {
        if (on)
            m_item.registerItem();
        else
            m_item.unregisterItem();
        setError(QString());
    } catch (const UserFacingError& error) {
        setError(QStringLiteral("Couldn't change the login item: ") + error.text());
    }
    refresh();
}

void LaunchAtLogin::refresh() {
    setIsOn(m_item.status() == LoginItem::Status::enabled);
}

void LaunchAtLogin::setIsOn(bool on) {
    if (m_isOn == on)
        return;
    m_isOn = on;
    emit isOnChanged();
}

void LaunchAtLogin::setError(QString error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}
