/*
 * Splits the flag of PrepareForSleep into two signals: true, sent before sleeping, becomes
 * aboutToSleep; false, sent after waking, becomes didWake.
 */
#include "platform/sleepwatcher.h"

SleepWatcher::SleepWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent) {
    if (bus.isConnected())
        bus.connect(loginService, loginPath, loginInterface, QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (sleeping)
        emit aboutToSleep();
    else
        emit didWake();
}
