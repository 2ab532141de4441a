// The add-app sheet on the real main window, tried as a new user would: keys, clicks and the clipboard.
#include "shellfixture.h"

#include "model/store.h"
#include "model/storecontext.h"
#include "settings/perappalertsmodel.h"
#include "support/fakeproviderapi.h"
#include "support/quickitems.h"
#include "support/stripewebhook.h"
#include "wizard/addappflowmodel.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The visible item of that name anywhere in the window, popups included.
QQuickItem* findItem(QQuickWindow* window, const QString& name) {
    // value(0) falls back to null when nothing matches, so the tests can wait for an item to
    // appear and also for it to go.
    return visibleNamed(window->contentItem(), name).value(0);
}

// The wizard model that the step view holding this item shows.
QObject* flowOf(QQuickItem* item) {
    // Starts at the item itself and climbs. A flow property that is missing or holds no object
    // converts to null, and the climb goes on to the next parent.
    for (; item; item = item->parentItem()) {
        if (QObject* flow = item->property("flow").value<QObject*>())
            return flow;
    }
    return nullptr;
}

// Scrolls the page that holds the item until it shows, as the user would before pressing it.
void reveal(QQuickItem* item) {
    // Only the nearest scrolling ancestor is moved, and an item without one stays where it is.
    for (QQuickItem* page = item->parentItem(); page; page = page->parentItem()) {
        if (!page->inherits("QQuickFlickable"))
            continue;
        const auto* content = page->property("contentItem").value<QQuickItem*>();
        // Measured against the content item, which itself moves when the page scrolls, so the
        // result does not depend on the current scroll position.
        const double top = item->mapToItem(content, QPointF(0, 0)).y();
        // The furthest the page can scroll. The lower limit of 0 matters for content shorter than
        // the page, as clamp() needs its bounds in order.
        const double bottom = std::max(0.0, page->property("contentHeight").toDouble() - page->height());
        // Leaves 40 pixels above the item where the range allows. If the page can scroll by 400,
        // an item at 300 gives 260, one at 700 gives 400 and one at 20 gives 0.
        page->setProperty("contentY", std::clamp(top - 40, 0.0, bottom));
        QTest::qWait(100);
        return;
    }
}

void click(QQuickWindow* window, QQuickItem* item) {
    // A null item ends this helper and fails the test, but the calling test carries on with its
    // next line.
    ASSERT_TRUE(item);
    reveal(item);
    // Worked out after reveal(), because scrolling changes where the item lies in the window.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

// Types the text key by key, as keyClicks does for widgets.
void typeText(QQuickWindow* window, const QString& text) {
    // A character outside Latin-1 would turn into 0 here, so the typed texts have to stay within
    // that set.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// A real encoded image, so that the icon the site serves can be decoded.
QByteArray pngBytes() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(QColor("#30B0A0"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AddAppSheet : public testing::Test {
protected:
    void SetUp() override {
        window = f.openMainWindow();
        ASSERT_TRUE(window);
    }

    // A warning collected by the fixture fails the test even when its own checks have passed.
    void TearDown() override { EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString(); }

    QQuickItem* waitForItem(const QString& name) {
        QQuickItem* item = nullptr;
        // On a timeout QTRY_VERIFY leaves the enclosing function with a bare return, which a
        // function that gives a pointer cannot contain. The lambda takes that return, item stays
        // null, and the caller has to check for it.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((item = findItem(window, name)), 5000); }();
        return item;
    }

    // Until the step's transition has ended and only its page shows.
    void settle() { QTest::qWait(600); }

    // The live core, whose network the identity lookup uses.
    ShellFixture f{{.keyringBus = QDBusConnection::sessionBus()}};
    QQuickWindow* window = nullptr;
};

TEST_F(AddAppSheet, ControlNOpensTheSheetAndAWebsiteFillsTheIdentity) {
    // The page links its icon by a relative path, so the lookup has to resolve it against the
    // page's address before it can fetch the image.
    FakeProviderAPI site(FakeProviderAPI::Scheme::http);
    site.respond("/", {200,
                       "<html><head><title>Kite Notes</title>"
                       "<link rel=\"apple-touch-icon\" href=\"/touch.png\"></head></html>",
                       {{"Content-Type", "text/html; charset=utf-8"}}});
    site.respond("/touch.png", {200, pngBytes(), {{"Content-Type", "image/png"}}});

    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QQuickItem* link = waitForItem("linkField");
    ASSERT_TRUE(link);
    EXPECT_FALSE(f.model->pendingAddApp()) << "the request is taken";
    EXPECT_EQ(f.model->sidebarSelection(), SidebarItem::apps);
    settle();
    saveScreenshot(window, "wizard-sheet-identity-empty");

    // Return with no name yet asks for one.
    click(window, link);
    QTest::keyClick(window, Qt::Key_Return);
    QQuickItem* name = waitForItem("nameField");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->hasActiveFocus());

    click(window, link);
    // Pasting puts the complete address into the field in one change, where typing would pass
    // through many partial links.
    QGuiApplication::clipboard()->setText(site.baseURL().toString() + "/");
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(name->property("text").toString(), QString("Kite Notes"), 8000);
    // The end of the spinner marks the end of the lookup, so the icon is read only after it.
    QTRY_VERIFY(!findItem(window, "resolvingSpinner"));
    QObject* flow = flowOf(link);
    ASSERT_TRUE(flow);
    EXPECT_FALSE(flow->property("iconData").toByteArray().isEmpty());
    saveScreenshot(window, "wizard-sheet-identity-filled");

    // Clear empties the link and keeps what it found.
    const QString platform = flow->property("platform").toString();
    click(window, waitForItem("clearButton"));
    EXPECT_EQ(link->property("text").toString(), QString());
    EXPECT_EQ(name->property("text").toString(), QString("Kite Notes"));
    EXPECT_FALSE(flow->property("iconData").toByteArray().isEmpty());
    EXPECT_EQ(flow->property("platform").toString(), platform);
}

TEST_F(AddAppSheet, PickedProvidersKeepTheirOrderAndEscapeLeavesNothingStored) {
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QQuickItem* name = waitForItem("nameField");
    ASSERT_TRUE(name);
    click(window, name);
    typeText(window, "Tally");
    click(window, waitForItem("nextButton"));
    QQuickItem* stripe = waitForItem("card-stripe");
    ASSERT_TRUE(stripe);
    settle();

    // Stripe is picked, then Paddle, then Stripe is clicked again: the second click must undo its
    // own card and leave the other one picked.
    click(window, stripe);
    click(window, waitForItem("card-paddle"));
    saveScreenshot(window, "wizard-sheet-two-providers");
    click(window, stripe);
    EXPECT_FALSE(stripe->property("isSelected").toBool());
    EXPECT_TRUE(waitForItem("card-paddle")->property("isSelected").toBool());

    click(window, waitForItem("nextButton"));
    // Once the card has gone the sheet has moved past the provider step, so Escape abandons a
    // round that has already got further than picking.
    QTRY_VERIFY_WITH_TIMEOUT(!findItem(window, "card-paddle"), 5000);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!findItem(window, "nextButton"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.model->store().mainContext().apps().empty(), 5000);
    EXPECT_TRUE(f.model->store().mainContext().sources().empty());
    // The abandoned round's relay endpoint goes too, before the fixture does.
    QTRY_VERIFY_WITH_TIMEOUT(f.relay->endpoints().isEmpty(), 10000);

    // A second request opens a fresh sheet.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QQuickItem* again = waitForItem("nameField");
    ASSERT_TRUE(again);
    // An empty name shows that "Tally" from the abandoned round was not carried over.
    EXPECT_EQ(again->property("text").toString(), QString());
}

} // namespace

namespace {

// The whole first run: a new app named Tally with Stripe, a test sale through the relay, and the sidebar.
TEST(AddAppEndToEnd, ANewUserAddsAnAppAndSeesItsFirstSale) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the private session bus of scripts/test";
    // A new service name for each run keeps its secrets apart from those of other runs, which the
    // count of stored accounts at the end depends on.
    const QString service =
        "com.pennyloft.app.secrets.e2e-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ShellFixture f({.keyringBus = QDBusConnection::sessionBus(), .keyringService = service});
    // With no history on the Stripe side, the one sale that can turn up is the one posted to the
    // webhook below.
    f.stripe->setList("/v1/events", nlohmann::json::array());
    f.stripe->setList("/v1/invoices", nlohmann::json::array());
    f.stripe->setList("/v1/charges", nlohmann::json::array());
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    // Gives null after 8 seconds without the item, so a result that is used directly needs its own
    // check first.
    const auto waitFor = [&](const QString& name) {
        QQuickItem* found = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((found = findItem(window, name)), 8000); }();
        return found;
    };
    const auto settle = [] { QTest::qWait(600); };

    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QQuickItem* name = waitFor("nameField");
    ASSERT_TRUE(name);
    settle();
    click(window, name);
    typeText(window, "Tally");
    saveScreenshot(window, "e2e-1-identity");
    click(window, waitFor("nextButton"));
    QQuickItem* stripeCard = waitFor("card-stripe");
    ASSERT_TRUE(stripeCard);
    settle();
    click(window, stripeCard);
    saveScreenshot(window, "e2e-2-provider");
    click(window, waitFor("nextButton"));
    ASSERT_TRUE(waitFor("urlBlock"));
    // Fatal, because last() on the next line needs a list that is not empty.
    ASSERT_FALSE(f.relay->endpoints().isEmpty());
    EXPECT_EQ(f.relay->endpoints().last().label, QString::fromUtf8("Tally · Stripe"));
    settle();

    click(window, waitFor("mode-webhookAndAPI"));
    // The same secret is typed into the sheet and used to sign the posted event; with two
    // different ones the signature would not match.
    const QByteArray secret = "whsec_e2e_secret";
    click(window, waitFor("secretField"));
    typeText(window, QString::fromLatin1(secret));
    click(window, waitFor("keyField"));
    // Stripe's restricted keys start with rk_, which is what the badge is expected to report.
    typeText(window, "rk_test_e2e");
    click(window, waitFor("checkKeyButton"));
    QQuickItem* badge = waitFor("auditBadge");
    ASSERT_TRUE(badge);
    QTRY_COMPARE_WITH_TIMEOUT(badge->property("look").toMap().value("title").toString(),
                              QString("Restricted key"), 8000);
    saveScreenshot(window, "e2e-3-connect");

    // The URL as the user pastes it into Stripe's dashboard.
    QQuickItem* urlField = waitFor("webhookURLField");
    ASSERT_TRUE(urlField);
    QQuickItem* copy = nullptr;
    QList<QQuickItem*> inside;
    // Collecting from the URL field alone keeps another field's copy button out. If none is found,
    // copy stays null and click() reports it.
    collectItems(urlField, inside);
    for (QQuickItem* candidate : inside)
        copy = candidate->objectName() == "copyButton" ? candidate : copy;
    click(window, copy);
    // The address is read back from the clipboard, so the copy button is tested along with the
    // relay endpoint.
    const QUrl hook(QGuiApplication::clipboard()->text());
    ASSERT_TRUE(hook.isValid()) << hook.toString().toStdString();
    // The secret goes to the keyring once typing pauses.
    QTest::qWait(800);
    // One moment serves for the event, its signature and the checks on the last event and the
    // backfill further down.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The amount is in cents: 999 shows up as $9.99 in the status line.
    const QByteArray body = stripeCheckoutBody("evt_e2e_1", 999, now);
    QNetworkRequest request(hook);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The signature covers the exact bytes of the body, so the same array has to be posted
    // unchanged.
    request.setRawHeader("Stripe-Signature", stripeSignatureHeader(secret, body, now));
    std::unique_ptr<QNetworkReply> reply(f.network.post(request, body));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    QQuickItem* title = waitFor("statusTitle");
    ASSERT_TRUE(title);
    // The 200 answers the post alone. The event still has to make its way into the sheet, so the
    // title is polled.
    QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QString("Connected! First event received"),
                              10000);
    EXPECT_EQ(waitFor("statusDetail")->property("text").toString(), QString::fromUtf8("Purchase · $9.99"));
    settle();
    saveScreenshot(window, "e2e-4-first-event");
    f.defaults.set("privacyMode", true);
    UserDefaults::standard().set("privacyMode", true);
    // Privacy mode has to take the amount off a step that is already on the screen, without
    // opening it again.
    QTRY_VERIFY(!waitFor("statusDetail")->property("text").toString().contains("9.99"));
    UserDefaults::standard().set("privacyMode", false);

    // Meanwhile, in Settings, the new app's sale sound is switched off.
    PerAppAlertsModel alerts;
    alerts.setModel(f.model.get());
    // The app is stored before the wizard is finished, so Settings can already list it as row 0.
    ASSERT_EQ(alerts.rowCount(), 1);
    ASSERT_EQ(alerts.data(alerts.index(0), PerAppAlertsModel::NameRole).toString(), "Tally");
    // Made while the wizard is still open: if its later steps wrote back an older copy of the
    // whole app, the sound would be on again and the check on soundEnabled would fail.
    alerts.setSound(0, false);

    click(window, waitFor("nextButton"));
    ASSERT_TRUE(waitFor("customColorButton"));
    settle();
    saveScreenshot(window, "e2e-5-color");
    click(window, waitFor("nextButton"));
    ASSERT_TRUE(waitFor("doneButton"));
    QTest::qWait(200);
    saveScreenshot(window, "e2e-6-done");
    EXPECT_TRUE(waitFor("doneLogos"));
    click(window, waitFor("doneButton"));
    // The sheet has to be gone before the window is searched for the app's name, or an item of the
    // sheet could supply the match.
    QTRY_VERIFY(!findItem(window, "doneButton"));

    const std::vector<TrackedApp> apps = f.model->store().mainContext().apps();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps.front().name, "Tally");
    // What the pipeline stored for the test sale and what Settings changed outlive the wizard's own writes.
    EXPECT_EQ(apps.front().currencyCode, "USD");
    EXPECT_FALSE(apps.front().soundEnabled);
    EXPECT_TRUE(apps.front().notificationsEnabled);
    const std::vector<Source> sources = f.model->store().mainContext().sources(apps.front().id);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.front().statusRaw, "connected");
    // Fatal, because the next check reads the value inside the optional.
    ASSERT_TRUE(sources.front().lastEventAt);
    EXPECT_GE(*sources.front().lastEventAt, now.addSecs(-60));
    EXPECT_EQ(sources.front().modeRaw, "webhookAndAPI");
    bool listed = false;
    QList<QQuickItem*> all;
    collectItems(window->contentItem(), all);
    for (QQuickItem* candidate : all)
        listed = listed || (candidate->isVisible() && candidate->property("text").toString() == "Tally");
    EXPECT_TRUE(listed) << "the sidebar lists the app";
    saveScreenshot(window, "e2e-7-sidebar");

    QStringList accounts = f.keychain.allAccounts().result();
    // The relay's own entries are set aside. The two that remain match the two secrets typed
    // above, the signing secret and the API key.
    accounts.removeIf([](const QString& account) { return account.startsWith(u"relay."); });
    EXPECT_EQ(accounts.size(), 2) << accounts.join(", ").toStdString();
    // One backfill: the charges since 90 days ago, asked for once.
    const qint64 since = now.addDays(-AddAppFlowModel::backfillDays).toSecsSinceEpoch();
    int backfills = 0;
    for (const auto& seen : f.stripe->requests()) {
        const QUrlQuery query(seen.query);
        // A request without this parameter gives 0, which is decades away from the expected start
        // and so is not counted.
        const qint64 from = query.queryItemValue("created[gte]", QUrl::FullyDecoded).toLongLong();
        // The backfill works out its start a little later than now was read. A start 20 seconds
        // off still counts, while one from another day does not.
        backfills += seen.path == "/v1/charges" && std::abs(from - since) < 300 ? 1 : 0;
    }
    EXPECT_EQ(backfills, 1);
    // Clears the secrets this run stored, and waits so that the deletion is done before the
    // fixture goes.
    f.keychain.deleteAll({}).waitForFinished();
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

} // namespace
