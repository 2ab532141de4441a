/*
 * Starts the widget host once the platform and the session bus name check out, then runs the event
 * loop until the host has nothing left.
 */
#include "widgets/kestrelwidgetsbundle.h"

#include "design/theme.h"
#include "design/typography.h"
#include "platform/log.h"
#include "widgets/widgethost.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QQmlEngine>

int KestrelWidgetsBundle::run(QApplication& app) {
    if (QGuiApplication::platformName() != u"xcb") {
        qCCritical(Log::widgets) << "Pennyloft widgets need X11 or XWayland";
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Owning the name keeps a second start out. Without a session bus the check is skipped and the
    // widgets run anyway.
    if (bus.isConnected() && !bus.registerService(busName)) {
        qCInfo(Log::widgets) << "The widgets already run in this session";
        return 0;
    }
    Typography::loadBundledFonts();
    Theme::installOnApplication();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    WidgetHost host(engine, QApplication::applicationFilePath(), bus, QDBusConnection::systemBus());
    // Queued, so that a signal sent during start() is handled inside exec(), when there is a loop
    // to quit.
    QObject::connect(&host, &WidgetHost::nothingLeft, &app, &QApplication::quit, Qt::QueuedConnection);
    host.start();
    return QApplication::exec();
}
