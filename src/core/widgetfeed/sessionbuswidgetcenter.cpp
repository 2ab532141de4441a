/*
 * Broadcasts a D-Bus signal without arguments; a signal has no reply, so nothing here tells
 * whether a widget program heard it.
 */
#include "core/widgetfeed/sessionbuswidgetcenter.h"

#include "shared/widget/widgetschanged.h"

#include <QDBusConnection>
#include <QDBusMessage>

void SessionBusWidgetCenter::reloadAllTimelines() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.send(QDBusMessage::createSignal(WidgetsChanged::objectPath, WidgetsChanged::interfaceName,
                                            WidgetsChanged::signalName));
}
