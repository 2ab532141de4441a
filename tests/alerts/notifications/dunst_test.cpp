/*
 * Drives the notification service against a real dunst process on a private D-Bus, so that no
 * desktop session is involved. The fixture posts one sale through the service, steers dunst with
 * its control command, and reads the outcome from the recorded callbacks, the tracked count or
 * dunst's own output. Signals come back on the connection that the service's notifications use,
 * and a tap there tells when they have been handled. Sales posted by a test leave nothing behind,
 * because each test builds its own bus, server and service.
 */
#include "alerts/notifications/notificationservice.h"
#include "notificationfixtures.h"
#include "platform/desktopnotifications.h"
#include "platform/userdefaults.h"
#include "support/currentlocale.h"
#include "support/dunstserver.h"
#include "support/privatebus.h"
#include "support/screenshotdir.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Notifications stay until closed, large enough to read on a screenshot, and the context menu goes
// through a script that picks the Share line.
const QByteArray markupConfiguration = "[global]\n"
                                       "    markup = full\n"
                                       "    font = DejaVu Sans 11\n"
                                       "    width = 480\n"
                                       "    max_icon_size = 200\n"
                                       "    dmenu = %DIR%/dmenu\n"
                                       "[urgency_normal]\n"
                                       "    timeout = 0\n";

class DunstTest : public testing::Test {
protected:
    void SetUp() override {
        // The bus is checked first because dunst needs it. A skip here also keeps the test body
        // from running.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon did not start";
        if (!dunst.isRunning())
            GTEST_SKIP() << dunst.problem().toStdString();
        service.actions().onOpen = [this](const QString& id) { calls << "open " + id; };
        service.actions().onShare = [this](const QString& id) { calls << "share " + id; };
    }

    // Posts a sale and waits until dunst shows it.
    QString post(IngestedSale sale) {
        waitForTask(service.send(itemOf(sale)));
        // A count of 1 makes this helper fit for one open notification at a time.
        EXPECT_EQ(notifications.trackedCount(), 1);
        return sale.id;
    }

    // Runs dunstctl and waits for the signal it makes dunst send.
    void answer(const QStringList& arguments) {
        QSignalSpy seen(&tap, &SignalTap::received);
        dunst.control(arguments);
        // A failed assertion leaves only this helper; the calling test still runs its own checks.
        ASSERT_TRUE(seen.wait(10'000)) << arguments.join(' ').toStdString();
    }

    CurrentLocale english{"en_US"};
    PrivateBus bus;
    // Declared after the bus it runs on, and so destroyed before it.
    DunstServer dunst{bus, markupConfiguration};
    QDBusConnection client = bus.connect("client");
    QTemporaryDir home;
    UserDefaults defaults{home.filePath("defaults.json")};
    DesktopNotifications notifications{client};
    NotificationService service{notifications, defaults};
    // Must listen on the same connection as the notifications: only then does its signal mean that
    // the service has filled the list of calls.
    SignalTap tap{client};
    QStringList calls;
};

TEST_F(DunstTest, MarkupIsListedOnlyWhenConfigured) {
    const std::optional<NotificationServer> server = waitForTask(notifications.server());
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->supports("body-markup"));
    EXPECT_TRUE(server->supports("actions"));
    EXPECT_TRUE(server->acceptsImages());

    // The second dunst needs a bus of its own, since the notification name on the first one is
    // already taken.
    PrivateBus plainBus;
    DunstServer plain(plainBus, "");
    ASSERT_TRUE(plain.isRunning()) << plain.problem().toStdString();
    DesktopNotifications plainNotifications(plainBus.connect("client"));
    const std::optional<NotificationServer> plainServer = waitForTask(plainNotifications.server());
    ASSERT_TRUE(plainServer);
    EXPECT_FALSE(plainServer->supports("body-markup"));
}

TEST_F(DunstTest, ShowsTheCardWithHostileNamesAsText) {
    IngestedSale sale = atlasSale(499);
    sale.appName = "<b>x</b>";
    sale.productName = "<i>Pro</i>";
    post(sale);
    EXPECT_EQ(dunst.control({"count", "displayed"}).trimmed(), "1");
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(0).toImage();
    const QString dir = screenshotDir();
    // The picture is saved for a person to look at; the test checks only that one notification is
    // displayed and that saving worked.
    EXPECT_TRUE(shot.save(dir + "/dunst-notification.png"));
}

TEST_F(DunstTest, TheDefaultActionOpensTheSale) {
    const QString id = post(atlasSale(499));
    // Index 0 is the topmost notification, here the only one.
    answer({"action", "0"});
    EXPECT_EQ(calls, QStringList({"open " + id}));
}

TEST_F(DunstTest, TheShareLineOfTheContextMenuSharesTheSale) {
    QFile script(dunst.folder() + "/dmenu");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Dunst writes the menu lines to the script's input and takes the printed line as the choice,
    // so printing the first line that starts with "#Share " picks Share.
    script.write("#!/bin/sh\ngrep -m1 '^#Share '\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString id = post(atlasSale(499));
    answer({"context"});
    EXPECT_EQ(calls, QStringList({"share " + id}));
}

TEST_F(DunstTest, AClosedNotificationIsForgottenAndItsBodyWasEscaped) {
    IngestedSale sale = atlasSale(499);
    sale.productName = "<i>Pro</i>";
    post(sale);
    answer({"close"});
    EXPECT_EQ(notifications.trackedCount(), 0) << "its id is no longer acted on";
    // Dunst's history shows the text as it was received, so the entities prove that the escaping
    // happened before sending.
    EXPECT_TRUE(dunst.control({"history"}).contains("New purchase · &lt;i&gt;Pro&lt;/i&gt;"));
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
