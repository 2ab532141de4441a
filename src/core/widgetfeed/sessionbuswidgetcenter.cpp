#include "core/widgetfeed/sessionbuswidgetcenter.h"

#include <QDBusConnection>
#include <QDBusMessage>

const QString SessionBusWidgetCenter::objectPath = QStringLiteral("/com/pennyloft/app");
const QString SessionBusWidgetCenter::interfaceName = QStringLiteral("com.pennyloft.app");
const QString SessionBusWidgetCenter::signalName = QStringLiteral("WidgetsChanged");

void SessionBusWidgetCenter::reloadAllTimelines() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.send(QDBusMessage::createSignal(objectPath, interfaceName, signalName));
}
