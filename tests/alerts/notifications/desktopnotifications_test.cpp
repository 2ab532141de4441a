/*
 * Checks DesktopNotifications against fake notification servers on a private bus: what it posts,
 * which signals it believes, and how it forgets. Each posted tag is tied to the id the server
 * returned, and a signal with that id comes back as an answer carrying the tag. That tie ends when
 * the notification closes, the server changes or too many are tracked. The helpers make each step
 * synchronous, so a test can also check that nothing happened.
 */
#include "notificationfixtures.h"
#include "platform/desktopnotifications.h"
#include "support/fakenotificationserver.h"
#include "support/privatebus.h"
#include "support/waitfortask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Of these, "actions" decides whether anything is posted at all, and "icon-static" whether the
// image is sent.
const QStringList fullCapabilities = {"actions", "body", "body-markup", "icon-static"};

// Requests differ only in their tag, so any difference in how they are posted comes from the tag.
// Actions are listed as key and label in turn.
NotificationRequest requestFor(const QString& tag) {
    return {.tag = tag,
            .summary = "+$4.99 · Atlas",
            .body = "New purchase",
            .actions = {"default", "Open"},
            .image = std::nullopt};
}

class DesktopNotificationsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon did not start";
    }

    // Posts through `notifications` and waits until `server` has it.
    quint32 post(FakeNotificationServer& server, const QString& tag) {
        // Exactly one notification must have been added, which makes the last one ours and its id
        // the one to return.
        const qsizetype before = server.posted().size();
        waitForTask(notifications.notify(requestFor(tag)));
        EXPECT_EQ(server.posted().size(), before + 1);
        return server.posted().constLast().id;
    }

    // Sends `send` and waits until the client connection has seen the signal.
    void deliver(const std::function<void()>& send) {
        // The tap listens on the same connection as the notifications. Without this wait, a check
        // that no answer came would also pass when the signal was still on its way.
        QSignalSpy seen(&tap, &SignalTap::received);
        send();
        ASSERT_TRUE(seen.wait(5000));
    }

    PrivateBus bus;
    QDBusConnection client = bus.connect("client");
    QDBusConnection serverBus = bus.connect("server");
    DesktopNotifications notifications{client};
    // Made from the same connection as `notifications`; a tap on another one would not see signals
    // addressed to this client.
    SignalTap tap{client};
    QSignalSpy answers{&notifications, &DesktopNotifications::actionInvoked};
};

TEST_F(DesktopNotificationsTest, PostsWithTheApplicationsNameIconAndHints) {
    FakeNotificationServer server(serverBus, fullCapabilities);
    ASSERT_TRUE(server.start());
    post(server, "sale-1");
    const FakeNotificationServer::Posted& posted = server.posted().constFirst();
    EXPECT_EQ(posted.appName, "Pennyloft");
    EXPECT_EQ(posted.appIcon, "com.pennyloft.app");
    // Zero asks for a new notification, and a timeout of -1 leaves the time on screen to the
    // server.
    EXPECT_EQ(posted.replacesID, 0u);
    EXPECT_EQ(posted.expireTimeout, -1);
    EXPECT_EQ(posted.summary, "+$4.99 · Atlas");
    EXPECT_EQ(posted.actions, QStringList({"default", "Open"}));
    EXPECT_EQ(posted.hints.value("desktop-entry").toString(), "com.pennyloft.app");
    // The application plays its own sound, so the server is asked not to add one.
    EXPECT_EQ(posted.hints.value("suppress-sound").toBool(), true);
    EXPECT_FALSE(posted.hints.contains("category"));
    EXPECT_FALSE(posted.image) << "none was given";
    EXPECT_TRUE(waitForTask(notifications.authorized()));
}

TEST_F(DesktopNotificationsTest, OnlyTheOwnersSignalsAboutOurOwnIdsCount) {
    FakeNotificationServer server(serverBus, fullCapabilities);
    ASSERT_TRUE(server.start());
    const quint32 id = post(server, "sale-1");

    QDBusConnection impostorBus = bus.connect("impostor");
    FakeNotificationServer impostor(impostorBus, fullCapabilities);
    // The id is a real one and the signal goes straight to the client, so only the sender tells it
    // apart. The impostor was never started and does not own the service.
    deliver([&] { impostor.sendActionTo(client.baseService(), id, "SHARE"); });
    // Here the sender is right, but the id was never returned to this client.
    deliver([&] { server.sendActionTo(client.baseService(), id + 7, "SHARE"); });
    EXPECT_EQ(answers.size(), 0) << "an impostor and an id we never got";

    deliver([&] { server.invokeAction(id, "SHARE"); });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0), QVariantList({"sale-1", "SHARE"}));

    // A server's activation token comes just before its action, for the window that the action opens.
    QList<QByteArray> tokens;
    QObject::connect(&notifications, &DesktopNotifications::activationTokenGiven, &notifications,
                     [&](const QByteArray& token) { tokens << token; });
    deliver([&] { impostor.sendActionTo(client.baseService(), id, "OPEN"); });
    deliver([&] { server.invokeActionWithToken(id, "OPEN", "token-1"); });
    // The impostor's signal in between brought neither a token nor an answer.
    EXPECT_EQ(tokens, QList<QByteArray>{"token-1"});
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.at(1), QVariantList({"sale-1", "OPEN"}));

    deliver([&] { server.close(id); });
    // Closing drops the entry at once, so the count falls to zero and the later action finds no
    // tag.
    EXPECT_EQ(notifications.trackedCount(), 0);
    deliver([&] { server.invokeAction(id, "OPEN"); });
    EXPECT_EQ(answers.size(), 2) << "a closed notification answers no more";
}

TEST_F(DesktopNotificationsTest, ANewOwnerStartsAfresh) {
    auto former = std::make_unique<FakeNotificationServer>(serverBus, fullCapabilities);
    ASSERT_TRUE(former->start());
    const quint32 formerID = post(*former, "sale-1");
    ASSERT_EQ(formerID, 1u);

    QDBusConnection nextBus = bus.connect("next");
    FakeNotificationServer next(nextBus, {"actions", "body"});
    QSignalSpy serverChanged(&notifications, &DesktopNotifications::serverChanged);
    // The name must be given up before the next server can take it.
    former->stop();
    ASSERT_TRUE(next.start());
    // Two changes are expected, the loss of the old owner and the arrival of the new one. Going on
    // after the first would test a client without a server.
    while (serverChanged.size() < 2)
        ASSERT_TRUE(serverChanged.wait(5000));

    deliver([&] { former->sendActionTo(client.baseService(), formerID, "OPEN"); });
    // The new server also counts from 1, the very id "sale-1" had. If old ids were kept, this
    // signal would be answered for the wrong sale.
    deliver([&] { next.sendActionTo(client.baseService(), 1, "OPEN"); });
    EXPECT_EQ(answers.size(), 0) << "the former owner, and the new owner's id 1 that is not ours";

    const quint32 nextID = post(next, "sale-2");
    EXPECT_EQ(nextID, 1u);
    EXPECT_EQ(next.posted().constFirst().replacesID, 0u) << "the old id is not the new server's";
    deliver([&] { next.invokeAction(nextID, "default"); });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0), QVariantList({"sale-2", "default"}));
}

TEST_F(DesktopNotificationsTest, ReplacesOnlyAStillOpenNotificationOfTheSameTag) {
    FakeNotificationServer server(serverBus, fullCapabilities);
    ASSERT_TRUE(server.start());
    const quint32 first = post(server, "sale-1");
    post(server, "sale-2");
    post(server, "sale-1");
    // Another tag does not replace. The third post reuses the first's tag while it is open and so
    // names its id.
    EXPECT_EQ(server.posted().at(1).replacesID, 0u);
    EXPECT_EQ(server.posted().at(2).replacesID, first);
    deliver([&] { server.close(first); });
    post(server, "sale-1");
    // After closing, the same tag starts a new notification, as there is nothing left to replace.
    EXPECT_EQ(server.posted().at(3).replacesID, 0u);
}

TEST_F(DesktopNotificationsTest, ForgetsTheOldestBeyondTheLimit) {
    FakeNotificationServer server(serverBus, fullCapabilities);
    ASSERT_TRUE(server.start());
    const quint32 oldest = post(server, "sale-0");
    // Counts from 1 up to and including the limit. With "sale-0" that is one more than can be
    // tracked, so exactly the oldest drops out.
    for (int i = 1; i <= DesktopNotifications::trackedLimit; ++i)
        post(server, QStringLiteral("sale-%1").arg(i));
    EXPECT_EQ(notifications.trackedCount(), DesktopNotifications::trackedLimit);
    deliver([&] { server.invokeAction(oldest, "OPEN"); });
    deliver([&] { server.invokeAction(oldest + 1, "OPEN"); });
    // Two actions were sent but only one is answered. The ids are consecutive, so oldest + 1
    // belongs to "sale-1", which is still tracked.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0).at(0).toString(), "sale-1");
}

TEST_F(DesktopNotificationsTest, NoButtonsIsDeniedAndNoServerIsAnError) {
    // An empty optional stands for no server: the object is still built but not started, so nobody
    // owns the service.
    for (const auto& [name, capabilities] : std::vector<std::pair<const char*, std::optional<QStringList>>>{
             {"no actions", QStringList{"body", "icon-static"}}, {"no server", std::nullopt}}) {
        SCOPED_TRACE(name);
        // A client of its own for each case, so nothing learned about an earlier server carries
        // over.
        DesktopNotifications fresh(bus.connect("fresh"));
        FakeNotificationServer server(serverBus, capabilities.value_or(QStringList()));
        if (capabilities) {
            ASSERT_TRUE(server.start());
        }
        EXPECT_FALSE(waitForTask(fresh.authorized()));
        // Both cases must throw, and the kind tells them apart: a server that offers no buttons is
        // a denial, a missing one is not.
        try {
            waitForTask(fresh.notify(requestFor("sale-1")));
            ADD_FAILURE() << "posted";
        } catch (const NotificationError& error) {
            EXPECT_EQ(error.kind(),
                      capabilities ? NotificationError::Case::denied : NotificationError::Case::noServer);
        }
        EXPECT_TRUE(server.posted().isEmpty());
    }
}

TEST_F(DesktopNotificationsTest, TheImageTravelsUnderTheNameTheServersVersionKnows) {
    struct Case {
        const char* name;
        QStringList capabilities;
        QString version;
        QString hint;
    };
    // Two pixels of four bytes make a row of 8, and one row makes 8 bytes in all. The data has no
    // zero byte, because QByteArray would end the text there.
    const NotificationImage image{
        .width = 2, .height = 1, .rowStride = 8, .rgba = QByteArray("\1\2\3\4\5\6\7\10")};
    // The version chooses the hint's spelling, and either icon capability is enough to send the
    // image. An empty hint means that none is expected.
    for (const Case& c : std::vector<Case>{{"1.2", fullCapabilities, "1.2", "image-data"},
                                           {"1.1", fullCapabilities, "1.1", "image_data"},
                                           {"icon-multi", {"actions", "icon-multi"}, "1.2", "image-data"},
                                           {"no icons", {"actions", "body"}, "1.2", ""}}) {
        SCOPED_TRACE(c.name);
        QDBusConnection serving = bus.connect("serving");
        DesktopNotifications fresh(bus.connect("fresh"));
        FakeNotificationServer server(serving, c.capabilities, c.version);
        ASSERT_TRUE(server.start());
        NotificationRequest request = requestFor("sale-1");
        request.image = image;
        waitForTask(fresh.notify(request));
        // Without icon support the notification still goes out, only without its picture.
        ASSERT_EQ(server.posted().size(), 1);
        const std::optional<FakeNotificationServer::Image>& sent = server.posted().constFirst().image;
        if (c.hint.isEmpty()) {
            EXPECT_FALSE(sent);
            continue;
        }
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->hintName, c.hint);
        // The description must agree with the data: 4 channels of 8 bits are 4 bytes a pixel, and
        // 2 pixels give the stride of 8.
        EXPECT_EQ(std::tuple(sent->width, sent->height, sent->rowStride, sent->hasAlpha, sent->bitsPerSample,
                             sent->channels),
                  std::tuple(2, 1, 8, true, 8, 4));
        EXPECT_EQ(sent->data, image.rgba);
        // Gives up the service name so that the next case's server can take it.
        server.stop();
    }
}

} // namespace
