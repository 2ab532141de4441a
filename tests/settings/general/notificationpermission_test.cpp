/*
 * Checks how the state of the desktop's notification service turns into an authorization, and
 * which settings program a desktop gets. The fixture gives each test its own bus and a chain of
 * client, notifications and permission on it; a test decides which server, if one, joins that bus
 * and then reads through the chain. The command test needs no bus: it passes made-up environments
 * to notificationSettingsCommand() and compares the answers.
 */
#include "platform/desktopnotifications.h"
#include "platform/notificationpermission.h"
#include "support/dunstserver.h"
#include "support/fakenotificationserver.h"
#include "support/privatebus.h"
#include "support/waitfortask.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The members build on one another from top to bottom, so their order matters: the client connects
// to the bus, notifications takes the client, and permission takes notifications. They are
// destroyed in reverse.
class NotificationPermissionTest : public testing::Test {
protected:
    void SetUp() override {
        // The members are constructed before SetUp runs, so the bus has had its chance to start.
        // Skipping here also keeps the test body from running.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon did not start";
    }

    // Runs the coroutine to its end, so a test can compare a plain value.
    NotificationAuthorization read() { return waitForTask(permission.readNotificationAuthorization()); }

    PrivateBus bus;
    QDBusConnection client = bus.connect("client");
    DesktopNotifications notifications{client};
    NotificationPermission permission{notifications};
};

TEST_F(NotificationPermissionTest, RealDunstAuthorizesAndTheRequestIsGranted) {
    DunstServer dunst(bus, "");
    if (!dunst.isRunning())
        GTEST_SKIP() << dunst.problem().toStdString();
    EXPECT_EQ(read(), NotificationAuthorization::authorized);
    EXPECT_TRUE(waitForTask(permission.requestNotificationAuthorization()));
}

TEST_F(NotificationPermissionTest, NoServerIsDenied) {
    EXPECT_EQ(read(), NotificationAuthorization::denied);
    EXPECT_FALSE(waitForTask(permission.requestNotificationAuthorization()));
}

TEST_F(NotificationPermissionTest, AServerWithoutButtonsIsDenied) {
    // Of the two fake servers, this one leaves "actions" out of its capabilities and is denied;
    // the one in the next test has it and is authorized.
    FakeNotificationServer server(bus.connect("server"), {"body", "icon-static"});
    ASSERT_TRUE(server.start());
    EXPECT_EQ(read(), NotificationAuthorization::denied);
}

TEST_F(NotificationPermissionTest, AServerThatComesLaterIsSeenAtTheNextRead) {
    EXPECT_EQ(read(), NotificationAuthorization::denied);
    FakeNotificationServer server(bus.connect("server"), {"actions", "body"});
    ASSERT_TRUE(server.start());
    // The same permission object answered denied a moment ago, so a denial must not be remembered
    // between reads.
    EXPECT_EQ(read(), NotificationAuthorization::authorized);
}

// A folder on PATH holding executables of these names.
QString binFolder(QTemporaryDir& dir, const QStringList& programs) {
    // The files live in the caller's directory object and vanish with it, so that object must
    // outlive the returned path.
    for (const QString& program : programs) {
        QFile file(dir.filePath(program));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir.path();
}

TEST(NotificationSettingsCommand, FollowsTheDesktopAndWhatIsInstalled) {
    QTemporaryDir both;
    QTemporaryDir none;
    const QString bothPath = binFolder(both, {"gnome-control-center", "systemsettings"});
    const SettingsCommand gnome{both.filePath("gnome-control-center"), {"notifications"}};
    const SettingsCommand kde{both.filePath("systemsettings"), {"kcm_notifications"}};
    struct Case {
        QString desktop;
        QString path;
        std::optional<SettingsCommand> expected;
    };
    // The desktop may be one name in a colon-separated list, as in "ubuntu:GNOME", and the search
    // must go on past a PATH folder that doesn't exist. A known desktop without its program gives
    // nothing, and so does an unknown one even with both programs installed.
    const Case cases[] = {
        {"GNOME", bothPath, gnome},
        {"ubuntu:GNOME", "/nonexistent:" + bothPath, gnome},
        {"KDE", bothPath, kde},
        {"XFCE", bothPath, std::nullopt},
        {"", bothPath, std::nullopt},
        {"GNOME", none.path(), std::nullopt},
        // A desktop name is not a program name.
        {"sh", "/bin", std::nullopt},
    };
    for (const Case& c : cases) {
        // Starts empty, so the desktop and PATH of the machine running the tests play no part.
        QProcessEnvironment environment;
        environment.insert("XDG_CURRENT_DESKTOP", c.desktop);
        environment.insert("PATH", c.path);
        EXPECT_EQ(notificationSettingsCommand(environment), c.expected) << c.desktop.toStdString();
    }
}

} // namespace
