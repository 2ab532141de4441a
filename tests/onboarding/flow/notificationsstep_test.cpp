// The alert-style page's rules: what it shows for every style and permission status, the stored choice, and
// the permission read and asked on a real notification server or none.
#include "core/appmodel.h"
#include "onboarding/notificationsstepmodel.h"
#include "platform/desktopnotifications.h"
#include "platform/userdefaults.h"
#include "support/dunstserver.h"
#include "support/privatebus.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>

namespace {

using Status = NotificationsStepModel::Status;
using Area = NotificationsStepModel::StatusArea;
using Layout = NotificationsStepModel::Layout;

// Covers the full table: three styles, each with no status and with five statuses, 18 rows in all.
// The layout comes from a static function of these two values alone, so no page, preferences or
// desktop is needed.
TEST(NotificationsStepLayout, EveryStyleAndStatus) {
    struct Row {
        AlertStyle style;
        std::optional<Status> status;
        Layout layout;
    };
    // No value means that no read has answered yet. It gives the same plain layout as an ephemeral
    // status, while a provisional one counts as on. With the island style the status makes no
    // difference.
    const std::optional<Status> unread;
    const Layout plain{Area::empty, false};
    const Layout island{Area::islandNeedsNoPermission, false};
    const Layout ask{Area::empty, true};
    const Layout on{Area::notificationsOn, false};
    const Layout off{Area::notificationsOff, false};
    const Row rows[] = {
        {AlertStyle::island, unread, island},
        {AlertStyle::island, Status::notDetermined, island},
        {AlertStyle::island, Status::denied, island},
        {AlertStyle::island, Status::authorized, island},
        {AlertStyle::island, Status::provisional, island},
        {AlertStyle::island, Status::ephemeral, island},
        {AlertStyle::notification, unread, plain},
        {AlertStyle::notification, Status::notDetermined, ask},
        {AlertStyle::notification, Status::denied, off},
        {AlertStyle::notification, Status::authorized, on},
        {AlertStyle::notification, Status::provisional, on},
        {AlertStyle::notification, Status::ephemeral, plain},
        {AlertStyle::both, unread, plain},
        {AlertStyle::both, Status::notDetermined, ask},
        {AlertStyle::both, Status::denied, off},
        {AlertStyle::both, Status::authorized, on},
        {AlertStyle::both, Status::provisional, on},
        {AlertStyle::both, Status::ephemeral, plain},
    };
    for (const Row& row : rows) {
        const Layout got = NotificationsStepModel::layout(row.style, row.status);
        // The message names style, status and the area received, because the rows share this one
        // line and a bare mismatch would not tell which row failed.
        EXPECT_EQ(got, row.layout)
            << storedText(row.style).toStdString() << " / "
            << (row.status ? NotificationsStepModel::statusText(*row.status) : "unread").toStdString() << ": "
            << NotificationsStepModel::areaText(got.area).toStdString();
    }
}

// A desktop that asks, answered by hand: each read and request waits until the test lets it go on.
class ManualPermission : public NotificationPermission {
public:
    ManualPermission()
        : NotificationPermission(notifications) {}

    // The count goes up before the wait, so a test can see a read that is still held back. The
    // answer is looked up after the wait, so a read gives the value `answer` has when it is
    // released, not when it was started.
    QCoro::Task<Status> readNotificationAuthorization() override {
        ++reads;
        co_await gate();
        co_return answer;
    }

    // A granted request copies `grantTo` into `answer`, so the next read sees the new status. It
    // returns true even when `grantTo` is denied. A failing one throws before `answer` changes.
    QCoro::Task<bool> requestNotificationAuthorization() override {
        ++requests;
        co_await gate();
        if (requestFails)
            throw std::runtime_error("refused");
        answer = grantTo;
        co_return true;
    }

    // Lets every waiting call go on.
    void release() {
        // The list is emptied before anything is resumed, because a resumed call may start another
        // read that adds itself to `waiting`. That one stays for the next release(), so a request
        // followed by a read takes two.
        const QList<std::coroutine_handle<>> ready = std::exchange(waiting, {});
        for (std::coroutine_handle<> handle : ready)
            handle.resume();
    }

    // What a read reports now; `grantTo` below only takes its place once a request succeeds.
    Status answer = Status::notDetermined;
    Status grantTo = Status::authorized;
    bool requestFails = false;
    int reads = 0;
    int requests = 0;

private:
    // What the calls above wait on. await_ready() is false, so a call is suspended even if
    // release() ran just before. The handle is then parked with the owner, and nothing but
    // release() resumes it.
    struct Gate {
        ManualPermission* owner;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { owner->waiting << handle; }
        void await_resume() const noexcept {}
    };
    Gate gate() { return Gate{this}; }

    // No bus: the base's desktop is never asked.
    DesktopNotifications notifications{QDBusConnection(QStringLiteral("none"))};
    QList<std::coroutine_handle<>> waiting;
};

class NotificationsStepTest : public testing::Test {
protected:
    // The body runs after the members are built, so `manual` is complete when it becomes the
    // process's permission.
    NotificationsStepTest() { NotificationPermission::setProcessInstance(&manual); }
    // Calls still waiting are let go on while the fixture's members exist; a coroutine that is
    // never resumed would keep its frame for good. The process's pointer is cleared before
    // `manual` is destroyed.
    ~NotificationsStepTest() override {
        manual.release();
        NotificationPermission::setProcessInstance(nullptr);
    }

    std::unique_ptr<NotificationsStepModel> page() {
        auto step = std::make_unique<NotificationsStepModel>();
        step->setModel(&model);
        return step;
    }

    // The order matters: the preferences file lies in the temporary home and the model is built on
    // the preferences, so they are made in this order and destroyed in reverse.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    AppModel model{defaults};
    ManualPermission manual;
};

TEST_F(NotificationsStepTest, NothingStoredChoosesBothAndACardClickStoresItsStyle) {
    auto step = page();
    EXPECT_EQ(step->alertStyleName(), "both");
    // "both" is only what the page falls back to. Showing it writes nothing, but choosing it does,
    // even though the style on the page stays the same.
    EXPECT_FALSE(defaults.hasStoredValue("alertStyle"));
    step->setAlertStyleName("both");
    EXPECT_EQ(defaults.string("alertStyle"), "both");
    // Made after the first choice, so that it counts only what the change to the island sets off.
    QSignalSpy layout(step.get(), &NotificationsStepModel::layoutChanged);
    step->setAlertStyleName("island");
    EXPECT_EQ(defaults.string("alertStyle"), "island");
    EXPECT_EQ(step->statusAreaName(), "islandNeedsNoPermission");
    EXPECT_GE(layout.count(), 1);
    // The Settings window changes the same value; the page follows it.
    defaults.set("alertStyle", QStringLiteral("notification"));
    EXPECT_EQ(step->alertStyleName(), "notification");
    // A name that is no style is ignored when it comes through the page and leaves the stored one
    // alone. Found in the preferences, as below, it reads as "both".
    step->setAlertStyleName("banner");
    EXPECT_EQ(defaults.string("alertStyle"), "notification");
    defaults.set("alertStyle", QStringLiteral("banner"));
    EXPECT_EQ(step->alertStyleName(), "both");
}

TEST_F(NotificationsStepTest, ContinueUntilTheFirstReadThenAllowOrNotNow) {
    auto step = page();
    step->refreshStatus();
    // The read is held at the gate, so the status has no name yet and the page must not claim to
    // need permission.
    EXPECT_EQ(step->statusName(), "");
    EXPECT_FALSE(step->needsPermission());
    manual.release();
    EXPECT_EQ(step->statusName(), "notDetermined");
    EXPECT_TRUE(step->needsPermission());
    // No further read is released from here on: the need for permission is worked out again from
    // the status already known whenever the style changes.
    step->setAlertStyleName("island");
    EXPECT_FALSE(step->needsPermission());
    step->setAlertStyleName("notification");
    EXPECT_TRUE(step->needsPermission());
}

TEST_F(NotificationsStepTest, AllowAsksOnceThenShowsTheNewStatus) {
    auto step = page();
    step->refreshStatus();
    manual.release();
    // The status stays notDetermined until the request is released; only then does it become
    // denied.
    manual.grantTo = Status::denied;
    step->requestPermission();
    EXPECT_EQ(manual.requests, 1);
    manual.release(); // the request
    // The first read was the refresh above. The second is started by the request's end and is
    // already waiting at the gate.
    EXPECT_EQ(manual.reads, 2);
    manual.release(); // the read after it
    EXPECT_EQ(step->statusName(), "denied");
    EXPECT_EQ(step->statusAreaName(), "notificationsOff");
    EXPECT_FALSE(step->needsPermission());
    EXPECT_EQ(manual.requests, 1);
}

TEST_F(NotificationsStepTest, AFailedRequestIsNotReportedAndTheStatusIsReadAgain) {
    auto step = page();
    manual.requestFails = true;
    step->requestPermission();
    manual.release();
    // The request threw, yet the page went on to read the status: its first read, as no refresh
    // came before. The second release lets it answer, and the status is still notDetermined
    // because the failed request changed nothing.
    EXPECT_EQ(manual.reads, 1);
    manual.release();
    EXPECT_EQ(step->statusName(), "notDetermined");
}

TEST_F(NotificationsStepTest, AnOlderReadThatAnswersLastIsDropped) {
    auto step = page();
    step->refreshStatus();
    manual.release();
    manual.answer = Status::authorized;
    step->refreshStatus();
    manual.answer = Status::denied;
    step->refreshStatus();
    manual.release();
    EXPECT_EQ(step->statusName(), "denied");
}

TEST_F(NotificationsStepTest, WithoutADesktopPermissionTheStatusStaysUnread) {
    // Takes away the permission set by the fixture before the page is made. Reading and asking
    // then have to do nothing rather than fail.
    NotificationPermission::setProcessInstance(nullptr);
    auto step = page();
    step->refreshStatus();
    step->requestPermission();
    EXPECT_FALSE(step->status());
    EXPECT_FALSE(step->canOpenSettings());
    EXPECT_FALSE(step->needsPermission());
}

TEST_F(NotificationsStepTest, ARequestOutlivesItsPage) {
    auto step = page();
    step->requestPermission();
    // The page goes while its request is suspended. When the request is resumed it must not touch
    // the page, and the grant still reaches the permission object.
    step.reset();
    manual.release();
    EXPECT_EQ(manual.requests, 1);
    EXPECT_EQ(manual.answer, Status::authorized);
}

// The desktop's own answer: a real dunst on a bus of the test's own, and the same bus without it.
class DesktopPermissionTest : public testing::Test {
protected:
    // Runs one real read through a page without an AppModel. The spy is made before the refresh,
    // so an answer that comes at once is counted and one over the bus is waited for up to ten
    // seconds. If none comes, the result is ephemeral, which neither test expects. `permission` is
    // a local, so the process's pointer is cleared before returning.
    Status read(DesktopNotifications& notifications) {
        NotificationPermission permission(notifications);
        NotificationPermission::setProcessInstance(&permission);
        NotificationsStepModel step;
        QSignalSpy statuses(&step, &NotificationsStepModel::statusChanged);
        step.refreshStatus();
        EXPECT_TRUE(statuses.count() > 0 || statuses.wait(10'000));
        NotificationPermission::setProcessInstance(nullptr);
        return step.status().value_or(Status::ephemeral);
    }

    PrivateBus bus;
};

TEST_F(DesktopPermissionTest, DunstTurnsNotificationsOn) {
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon did not start";
    // The server has to be on the bus before the client asks, as its absence means denied in the
    // test below.
    DunstServer dunst(bus, "");
    ASSERT_TRUE(dunst.isRunning()) << dunst.problem().toStdString();
    DesktopNotifications notifications(bus.connect("client"));
    EXPECT_EQ(read(notifications), Status::authorized);
    EXPECT_EQ(NotificationsStepModel::layout(AlertStyle::both, Status::authorized).area,
              Area::notificationsOn);
}

TEST_F(DesktopPermissionTest, NoServerIsDenied) {
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon did not start";
    DesktopNotifications notifications(bus.connect("client"));
    // A bus that works but has no notification server counts as denied, not as a status that was
    // never read.
    EXPECT_EQ(read(notifications), Status::denied);
}

} // namespace
