/*
 * Checks the notification path in stages: the text made from a sale, the card image, what goes
 * over D-Bus, and what a response key triggers. The text and card tests call the functions
 * directly with fixture sales. The fixture tests send through the service to a fake server on a
 * private bus, where the capabilities given to that server decide about markup, images and
 * buttons. Response keys are fed straight to the service, without a server. Expected texts are
 * written for the en_US locale, which those tests set first.
 */
#include "alerts/notifications/notificationcontent.h"
#include "alerts/notifications/notificationservice.h"
#include "notificationfixtures.h"
#include "platform/desktopnotifications.h"
#include "platform/log.h"
#include "platform/userdefaults.h"
#include "support/currentlocale.h"
#include "support/fakenotificationserver.h"
#include "support/imagedifference.h"
#include "support/privatebus.h"
#include "support/screenshotdir.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString separator = QStringLiteral(" · ");

TEST(NotificationContent, TitleAndBodyOfEachKindOfSale) {
    CurrentLocale english("en_US");
    IngestedSale euros = atlasSale(499);
    // Only the paid amount changes; the app's amount stays at 499 USD. The title therefore still
    // shows dollars, and the body adds "paid €4.50".
    euros.amount = {450, "EUR"};
    IngestedSale german = atlasSale(499);
    // A flag needs a two-letter code: the fixture's "us" gives 🇺🇸, while this code adds nothing to
    // the body, not even a separator.
    german.country = "DEU";
    IngestedSale monthly = atlasSale(999, SaleKind::subscriptionStarted);
    monthly.productName = "Pro Monthly";
    IngestedSale bare = atlasSale(499);
    // Without product and country the body shrinks to its first part, with no stray separators.
    bare.productName.reset();
    bare.country.reset();
    struct Case {
        const char* name;
        IslandItem item;
        bool privacy;
        NotificationContent expected;
    };
    // Parts of the body come in a fixed order: milestone, kind of sale, product, foreign price,
    // flag. Privacy is also switched on for the trial, whose title has no amount to mask and so
    // stays as it is.
    const std::vector<Case> cases = {
        {"purchase", itemOf(atlasSale(499)), false, {"+$4.99 · Atlas", "New purchase · Icon Pack · 🇺🇸"}},
        {"privacy masks the title only",
         itemOf(euros),
         true,
         {"+$••• · Atlas", "New purchase · Icon Pack · paid €4.50 · 🇺🇸"}},
        {"record day",
         itemOf(atlasSale(499), Milestone{Milestone::RecordDay{{80000, "USD"}}}),
         false,
         {"+$4.99 · Atlas", "Record day! · New purchase · Icon Pack · 🇺🇸"}},
        {"first sale of the day",
         itemOf(atlasSale(499), Milestone{Milestone::FirstSaleOfDay{}}),
         false,
         {"+$4.99 · Atlas", "First sale of the day · New purchase · Icon Pack · 🇺🇸"}},
        {"trial",
         itemOf(atlasSale(0, SaleKind::trialStarted)),
         true,
         {"Trial · Atlas", "Trial started · Icon Pack · 🇺🇸"}},
        {"cancellation",
         itemOf(atlasSale(0, SaleKind::cancellation)),
         false,
         {"Canceled · Atlas", "Cancellation · Icon Pack · 🇺🇸"}},
        {"no billing word from the product",
         itemOf(monthly),
         false,
         {"+$9.99 · Atlas", "New subscription · Pro Monthly · 🇺🇸"}},
        {"three letters give no flag", itemOf(german), false, {"+$4.99 · Atlas", "New purchase · Icon Pack"}},
        {"nothing optional", itemOf(bare), false, {"+$4.99 · Atlas", "New purchase"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is false for a server without markup, so the text is left unescaped.
        const NotificationContent content = notificationContent(c.item, c.privacy, false);
        EXPECT_EQ(content.title.toStdString(), c.expected.title.toStdString());
        EXPECT_EQ(content.body.toStdString(), c.expected.body.toStdString());
    }
}

TEST(NotificationContent, MarkupServersGetOutsideTextEscapedInTheBodyOnly) {
    CurrentLocale english("en_US");
    // Outside text enters at three places, the app name, the product and the goal's name below,
    // and each carries characters that markup would interpret.
    IngestedSale sale = atlasSale(499);
    sale.appName = "<b>A&B</b>";
    sale.productName = "<i>Pro</i>";
    const IslandItem item = itemOf(sale, Milestone{Milestone::Goal{"Rent & <u>food</u>"}});
    const NotificationContent markup = notificationContent(item, false, true);
    EXPECT_EQ(markup.title, "+$4.99 · <b>A&B</b>") << "servers escape the summary themselves";
    // The ampersand in the goal's name becomes &amp; and its angle brackets become &lt; and &gt;,
    // each escaped once only.
    EXPECT_EQ(markup.body, "Rent &amp; &lt;u&gt;food&lt;/u&gt; · New purchase · &lt;i&gt;Pro&lt;/i&gt; · 🇺🇸");
    // The same item without markup keeps its characters, since escaped text would show up
    // literally as entities.
    EXPECT_EQ(notificationContent(item, false, false).body,
              "Rent & <u>food</u> · New purchase · <i>Pro</i> · 🇺🇸");
}

TEST(NotificationCard, SizesFollowTheMilestoneAndARefundHasNoGlow) {
    CurrentLocale english("en_US");
    struct Case {
        const char* name;
        IslandItem item;
        QSize size;
        bool glow;
    };
    // A milestone alone does not make the card taller: the record day gets 256 pixels, but the
    // first sale of the day keeps the 184 of a plain sale.
    const std::vector<Case> cases = {
        {"sale", itemOf(atlasSale(499)), {800, 184}, true},
        {"record day",
         itemOf(atlasSale(499), Milestone{Milestone::RecordDay{{80000, "USD"}}}),
         {800, 256},
         true},
        {"first sale of the day",
         itemOf(atlasSale(499), Milestone{Milestone::FirstSaleOfDay{}}),
         {800, 184},
         true},
        {"refund", itemOf(atlasSale(-499, SaleKind::refund)), {800, 184}, false},
    };
    const QString dir = screenshotDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage card = NotificationService::renderIcon(c.item, false, 2);
        // The size has to be right before pixels are read, as the positions below are worked out
        // from it.
        ASSERT_EQ(card.size(), c.size);
        EXPECT_EQ(qAlpha(card.pixel(1, 1)), 0) << "outside the rounded corner";
        // Near the top-left corner the app's blue glow lies over the black.
        const QColor corner = card.pixelColor(40, 30);
        // Compares two booleans, so it works both ways: a sale must have more than 40 of blue
        // here, and a refund must not.
        EXPECT_EQ(corner.blue() > 40, c.glow) << corner.name().toStdString();
        // On a card of 800 by 184 this is the pixel at 770, 154.
        EXPECT_EQ(card.pixelColor(c.size.width() - 30, c.size.height() - 30), QColor(Qt::black))
            << "beyond the glow's reach";
        // Spaces in the case name become hyphens, so "record day" is saved as
        // notification-card-record-day.png.
        card.save(dir + "/notification-card-" + QString(c.name).replace(' ', '-') + ".png");
    }
    const QImage plain = NotificationService::renderIcon(itemOf(atlasSale(499)), false, 2);
    const QImage masked = NotificationService::renderIcon(itemOf(atlasSale(499)), true, 2);
    EXPECT_NE(plain, masked) << "privacy masks the card's amount";
    masked.save(dir + "/notification-card-privacy.png");
}

// Provides the bus, the client side and the service but no server: each test makes its own, as the
// capabilities differ.
class NotificationServiceTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon did not start";
        // The failure test reads the recent log entries, so the log has to be in place before
        // anything is sent.
        Log::install();
    }

    // Posts the item and waits until the server has it.
    const FakeNotificationServer::Posted& post(FakeNotificationServer& server, const IslandItem& item) {
        waitForTask(service.send(item));
        EXPECT_FALSE(server.posted().isEmpty());
        // Refers to the server's own record, so read it while that server is still alive.
        return server.posted().constLast();
    }

    CurrentLocale english{"en_US"};
    PrivateBus bus;
    // Kept apart from the client's connection, so that messages really cross the bus as they would
    // between two programs.
    QDBusConnection serverBus = bus.connect("server");
    QTemporaryDir home;
    UserDefaults defaults{home.filePath("defaults.json")};
    DesktopNotifications notifications{bus.connect("client")};
    NotificationService service{notifications, defaults};
};

QString goldenPath() {
    // Without the environment variable the path starts at /tests, the golden is not found, and the
    // assertion that loads it prints the path.
    return qEnvironmentVariable("PENNYLOFT_SOURCE_DIR") +
           "/tests/alerts/notifications/golden/refund-card.png";
}

TEST_F(NotificationServiceTest, SendsTheCardAsPlainPixelsMatchingTheGolden) {
    FakeNotificationServer server(serverBus, {"actions", "body", "icon-static"});
    ASSERT_TRUE(server.start());
    IngestedSale refund = atlasSale(-499, SaleKind::refund);
    refund.id = "sale-refund";
    const FakeNotificationServer::Posted& posted = post(server, itemOf(refund));
    EXPECT_EQ(posted.summary, "-$4.99 · Atlas");
    EXPECT_EQ(posted.body, "Refund · Icon Pack · 🇺🇸");
    // A flat list of key and label pairs: default, OPEN and SHARE are the keys. The default action
    // and the Open button share a label.
    EXPECT_EQ(posted.actions, QStringList({"default", "Open", "OPEN", "Open", "SHARE", "Share"}));
    ASSERT_TRUE(posted.image);
    const FakeNotificationServer::Image& image = *posted.image;
    EXPECT_EQ(image.hintName, "image-data");
    // The row stride is 800 pixels of 4 channels at 8 bits each, 3200 bytes, with no padding at
    // the end of a row.
    EXPECT_EQ(std::tuple(image.width, image.height, image.rowStride, image.hasAlpha, image.bitsPerSample,
                         image.channels),
              std::tuple(800, 184, 3200, true, 8, 4));
    // Guards the next step: QImage reads 3200 × 184 = 588800 bytes from the pointer without
    // knowing how long the data is.
    ASSERT_EQ(image.data.size(), 3200 * 184);
    // This constructor wraps the buffer without copying it, so the posted data must stay in place
    // while the image is used.
    const QImage received(reinterpret_cast<const uchar*>(image.data.constData()), 800, 184, 3200,
                          QImage::Format_RGBA8888);
    // With the variable set to 1 the golden is replaced first and then read back, so that run
    // compares the card with itself. Look at the new picture before keeping it.
    if (qEnvironmentVariableIntValue("PENNYLOFT_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(received.save(goldenPath()));
    }
    const QImage golden(goldenPath());
    ASSERT_FALSE(golden.isNull()) << goldenPath().toStdString();
    ASSERT_EQ(golden.size(), received.size());
    // Both images are brought to one pixel format before comparing. Differences of up to 2 are let
    // through.
    EXPECT_LE(largestDifference(golden.convertToFormat(QImage::Format_ARGB32),
                                received.convertToFormat(QImage::Format_ARGB32)),
              2);
    EXPECT_EQ(qAlpha(received.pixel(1, 1)), 0) << "not premultiplied onto black: the corner stays clear";
}

TEST_F(NotificationServiceTest, MarkupAndImagesOnlyWhereTheServerTakesThem) {
    // Has markup but no icon capability, the reverse of the server in the golden test.
    FakeNotificationServer server(serverBus, {"actions", "body", "body-markup"});
    ASSERT_TRUE(server.start());
    IngestedSale sale = atlasSale(499);
    sale.productName = "<i>Pro</i>";
    // The service already exists at this point, so the setting has to take effect without building
    // a new one.
    defaults.set("privacyMode", true);
    const FakeNotificationServer::Posted& posted = post(server, itemOf(sale));
    EXPECT_EQ(posted.summary, "+$••• · Atlas");
    EXPECT_EQ(posted.body, "New purchase · &lt;i&gt;Pro&lt;/i&gt; · 🇺🇸");
    EXPECT_FALSE(posted.image) << "no icon capability";
}

TEST_F(NotificationServiceTest, FailuresAreLoggedNeverThrown) {
    struct Case {
        const char* name;
        std::optional<QStringList> capabilities;
        QString message;
    };
    for (const Case& c : std::vector<Case>{
             {"no server", std::nullopt, "Notification failed: No notification service is running."},
             {"no buttons", QStringList{"body"},
              "Notification failed: The notification service does not show buttons."}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with new objects, so nothing learned about the server in the case
        // before can carry over.
        DesktopNotifications fresh(bus.connect("fresh"));
        NotificationService freshService(fresh, defaults);
        FakeNotificationServer server(serverBus, c.capabilities.value_or(QStringList()));
        // In the first case the server object exists but is never started, so nobody answers on
        // the bus. In the second it runs but lacks "actions".
        if (c.capabilities) {
            ASSERT_TRUE(server.start());
        }
        // The task has to finish normally in both cases; the failure shows only in the log.
        waitForTask(freshService.send(itemOf(atlasSale(499))));
        const QList<Log::Entry> entries = Log::recentEntries();
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.constLast().category, "notifications");
        EXPECT_EQ(entries.constLast().level, QtCriticalMsg);
        EXPECT_EQ(entries.constLast().message, c.message);
        // Matters for the second case, where a running server could have received the
        // notification: without buttons nothing is posted at all.
        EXPECT_TRUE(server.posted().isEmpty());
    }
}

TEST(NotificationServiceResponse, ShareSharesAndEveryOtherKeyOpens) {
    PrivateBus bus;
    QTemporaryDir home;
    UserDefaults defaults(home.filePath("defaults.json"));
    DesktopNotifications notifications(bus.connect("client"));
    NotificationService service(notifications, defaults);
    service.handleResponse("sale-1", "OPEN") /* no callbacks yet: nothing happens */;
    QStringList calls;
    service.actions().onOpen = [&](const QString& id) { calls << "open " + id; };
    service.actions().onShare = [&](const QString& id) { calls << "share " + id; };
    // Keys are matched exactly, including case: "SHARE" shares, while "share" opens like an
    // unknown key.
    for (const char* key : {"SHARE", "OPEN", "default", "share", "anything"})
        service.handleResponse("sale-1", key);
    EXPECT_EQ(calls,
              QStringList({"share sale-1", "open sale-1", "open sale-1", "open sale-1", "open sale-1"}));
}

} // namespace
