/*
 * Plays the desktop's part against a real QSystemTrayIcon: a watcher takes the registration, then
 * a second bus connection reads the item's properties, activates it and clicks in its menu. The
 * helpers unpack the D-Bus replies into plain structs and strings. The test follows one item
 * through a sale, its flash, the panel opening and a pause, so each stage builds on the state left
 * by the one before. The watcher has to own its name before the tray icon is made.
 */
#include "support/statusnotifierwatcher.h"
#include "trayfixture.h"

#include "platform/userdefaults.h"
#include "support/temporaryhome.h"
#include "tray/menubarcontentmodel.h"
#include "tray/pausemenuitems.h"
#include "tray/trayitem.h"
#include "tray/traypanel.h"
#include "tray/traypanelplacement.h"

#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMenu>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The QML modules are linked in statically; without these imports the engine wouldn't find their
// types when the panel loads.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TrayPlugin)

using namespace std::chrono_literals;

// The tray item as a StatusNotifierItem host sees it: on a private session bus of this program alone, with
// the watcher below, so that Qt's one look for a host at the first tray icon finds it.

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// Another client of the bus. The item answers on this thread, so every call waits in the event loop.
QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    // Opened at the first call and kept for the rest. Its own connection name gives it a bus
    // connection apart from the one the item is served on.
    static QDBusConnection host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tray-host");
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(host.asyncCall(message, 5000));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // A reply may already be there before the spy is connected, and then no signal would follow.
    // The wait is longer than the call's 5000 ms timeout, so a call nobody answers ends as an
    // error reply and not as an unfinished one.
    if (!watcher.isFinished())
        finished.wait(6000);
    return watcher.reply();
}

// Properties.Get wraps its value in a D-Bus variant, which is taken off here. On an error reply
// the expectation fails and the result is an invalid QVariant.
QVariant property(const QString& service, const QString& name) {
    const QDBusMessage reply =
        call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get", {itemInterface, name});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// One picture of the icon, four bytes per pixel in argb.
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};

// Reads an array of structures of width, height and bytes. Reading moves the position in the
// caller's argument forward, so the caller can go on with the field after the array.
QList<Pixmap> pixmaps(const QDBusArgument& argument) {
    QList<Pixmap> list;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        list << pixmap;
    }
    argument.endArray();
    return list;
}

// The tooltip's title, its text.
QString toolTipTitle(const QString& service) {
    const auto argument = property(service, "ToolTip").value<QDBusArgument>();
    QString iconName, title, subTitle;
    argument.beginStructure();
    argument >> iconName;
    // The result isn't wanted: the call steps over the tooltip's pictures, which lie between the
    // icon name and the title.
    pixmaps(argument);
    argument >> title >> subTitle;
    argument.endStructure();
    return title;
}

QList<Pixmap> iconPixmaps(const QString& service) {
    return pixmaps(property(service, "IconPixmap").value<QDBusArgument>());
}

// One line of the exported menu; the id is what a click event has to name.
struct MenuEntry {
    int id = 0;
    QString label;
    bool visible = true;
};

// A layout node is a structure of id, properties and children. It is read depth first, adding each
// entry before its children, so the flat list keeps the menu's order.
void readLayout(const QDBusArgument& argument, QList<MenuEntry>& entries) {
    MenuEntry entry;
    QVariantMap properties;
    argument.beginStructure();
    argument >> entry.id >> properties;
    entry.label = properties.value("label").toString();
    // The menu protocol may leave out a property that has its default value, and visible defaults
    // to true.
    entry.visible = properties.value("visible", true).toBool();
    // Id 0 is the root that holds the entries, not an entry itself.
    if (entry.id != 0)
        entries << entry;
    argument.beginArray();
    while (!argument.atEnd()) {
        // Each child comes wrapped in a variant, with another node of the same form inside.
        QDBusVariant child;
        argument >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    argument.endArray();
    argument.endStructure();
}

QList<MenuEntry> menuEntries(const QString& service, const QString& menuPath) {
    // Asks from the root, 0, to any depth, -1, and with an empty list for all properties. The
    // reply holds a revision number and then the layout, hence index 1 below.
    const QDBusMessage reply = call(service, menuPath, menuInterface, "GetLayout", {0, -1, QStringList()});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QList<MenuEntry> entries;
    if (reply.arguments().size() == 2)
        readLayout(reply.arguments()[1].value<QDBusArgument>(), entries);
    return entries;
}

// The first entry with this label, visible or not, as a copy.
std::optional<MenuEntry> entry(const QList<MenuEntry>& entries, const QString& label) {
    for (const MenuEntry& e : entries)
        if (e.label == label)
            return e;
    return std::nullopt;
}

} // namespace

TEST(StatusNotifierItem, RegistersAndFollowsSalesActivationAndMenuClicks) {
    StatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.startAndClaim()) << "another host owns the watcher name";
    QSignalSpy registered(&watcher, &StatusNotifierWatcher::itemRegistered);

    TemporaryHome home; // where the process's defaults are first made
    TrayFixture fixture;
    // The defaults belong to the whole process, so values left by another test would change the
    // label or the menu.
    fixture.defaults.remove("notificationsPausedUntil");
    fixture.defaults.remove("menuBarMode");
    fixture.defaults.remove("privacyMode");
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QSystemTrayIcon tray;
    QMenu menu;
    menu.addAction("Open Pennyloft");
    menu.addSeparator();
    new PauseMenuItems(menu, fixture.defaults, fixture.model->clock());
    tray.setContextMenu(&menu);
    TrayItem item(tray, engine, *fixture.model);
    tray.show();

    // The registration may have arrived while the tray was being shown; waiting for another one
    // would then time out.
    if (registered.isEmpty()) {
        ASSERT_TRUE(registered.wait(5000)) << "the item never registered";
    }
    const QString service = watcher.items().value(0);
    // Qt registers the connection's unique name, which hosts address the item by.
    ASSERT_FALSE(service.isEmpty());
    EXPECT_EQ(toolTipTitle(service), "$0.00");
    const QList<Pixmap> plain = iconPixmaps(service);
    ASSERT_FALSE(plain.isEmpty());
    for (const Pixmap& pixmap : plain) {
        EXPECT_EQ(pixmap.width, pixmap.height) << "trays draw squares";
        // The byte count has to match the stated size: a 22 by 22 picture takes 1936 bytes.
        EXPECT_EQ(pixmap.argb.size(), pixmap.width * pixmap.height * 4);
    }

    // A sale flashes, then the total stays.
    QSignalSpy labelChanged(&item, &TrayItem::labelChanged);
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6");
    fixture.sell(kite, "s1", 1999);
    ASSERT_TRUE(labelChanged.wait(2000));
    EXPECT_EQ(toolTipTitle(service), "+$19.99");
    const QList<Pixmap> flashing = iconPixmaps(service);
    ASSERT_EQ(flashing.size(), plain.size());
    // The same picture, the last in the list, is compared in each state, so a difference comes
    // from the label and not from the size.
    EXPECT_NE(flashing.last().argb, plain.last().argb);
    // The flash ends on the fixture's virtual time, without a real wait of four seconds.
    fixture.scheduler.advance(4000ms);
    ASSERT_TRUE(labelChanged.wait(2000));
    EXPECT_EQ(toolTipTitle(service), "$19.99");
    EXPECT_NE(iconPixmaps(service).last().argb, flashing.last().argb);

    // A host's click opens the panel by the pointer, since the item tells no geometry.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QPoint pointer = screen->geometry().topLeft() + QPoint(screen->geometry().width() - 40, 12);
    QCursor::setPos(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);
    EXPECT_EQ(
        call(service, "/StatusNotifierItem", itemInterface, "Activate", {pointer.x(), pointer.y()}).type(),
        QDBusMessage::ReplyMessage);
    QTRY_VERIFY(item.panel().isVisible());
    QQuickView* panel = item.panel().window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
    // The same placement function gives the expected position. The empty rectangle stands for the
    // missing icon geometry and makes the pointer count.
    EXPECT_EQ(panel->position(), trayPanelPlacement(QRect(), pointer, screen->geometry(), panel->size()));
    item.panel().hide();

    // The menu as the host reads it: a click on "Pause for 1 hour" pauses and brings "Resume notifications".
    const QString menuPath = property(service, "Menu").value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());
    QList<MenuEntry> entries = menuEntries(service, menuPath);
    const auto pause = entry(entries, "Pause for 1 hour");
    ASSERT_TRUE(pause);
    ASSERT_TRUE(entry(entries, "Resume notifications"));
    EXPECT_FALSE(entry(entries, "Resume notifications")->visible);
    // The arguments are the entry's id, the event's name, its data, here an empty string, and a
    // timestamp.
    const QDBusMessage clicked = call(
        service, menuPath, menuInterface, "Event",
        {pause->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QVariant(QString()))), 0u});
    EXPECT_EQ(clicked.type(), QDBusMessage::ReplyMessage) << clicked.errorMessage().toStdString();
    QTRY_VERIFY(fixture.defaults.date("notificationsPausedUntil").has_value());
    // The pause runs for 3600 seconds on the system clock; 100 seconds of slack cover the time the
    // test itself takes.
    EXPECT_GT(*fixture.defaults.date("notificationsPausedUntil"),
              QDateTime::currentDateTimeUtc().addSecs(3500));
    // Entries are copies of one reply, so the layout is fetched anew at each try until the resume
    // entry shows.
    QTRY_VERIFY(entry(menuEntries(service, menuPath), "Resume notifications")->visible);
}
