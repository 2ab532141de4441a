// What the connect step shows and saves besides the flow model: the first-event watcher, key files, the
// service-account address, the middle ellipsis and the forwarding sheet's save on the test relay.
#include "wizardfixture.h"

#include "design/typography.h"
#include "platform/uuidtext.h"
#include "support/waitfortask.h"
#include "wizard/connectcapabilities.h"
#include "wizard/firsteventwatcher.h"
#include "wizard/forwardingsave.h"
#include "wizard/middleelision.h"
#include "wizard/serviceaccountemail.h"

#include <QFile>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Step = AddAppFlowModel::Step;

// Both helpers insert a row into records() and return a copy of it. The copy serves for its id and
// doesn't follow the store, so tests read a row again through records() to see what a save
// changed.
class ConnectPartsTest : public WizardFixture {
protected:
    // A stored sale of the source, received `receivedSecs` after noon.
    SaleEvent storeSale(const QString& id, const std::optional<QUuid>& sourceID, int receivedSecs,
                        qint64 amountMinor = 999, const QString& kind = "purchase",
                        std::optional<QString> product = std::nullopt) {
        SaleEvent sale;
        sale.id = id;
        sale.sourceID = sourceID;
        sale.providerRaw = "stripe";
        sale.kindRaw = kind;
        sale.amountMinor = amountMinor;
        sale.currency = "USD";
        // Both currencies are USD, so the base amount equals the amount and no exchange rate is
        // involved.
        sale.amountBaseMinor = amountMinor;
        sale.baseCurrency = "USD";
        sale.productName = std::move(product);
        sale.environmentRaw = "production";
        // Every sale occurs at the same moment, so receivedAt is the only time that can order two
        // of them.
        sale.occurredAt = noon;
        sale.receivedAt = noon.addSecs(receivedSecs);
        records().insert(sale);
        return sale;
    }

    // Without an endpointID the source has no relay endpoint. The forwarding tests pass the ID of
    // an endpoint created on the test relay beforehand.
    Source storedSource(const QUuid& appID, std::optional<QString> endpointID) {
        Source source;
        source.id = QUuid::createUuid();
        source.appID = appID;
        source.providerRaw = "appStore";
        source.modeRaw = "webhookOnly";
        // Built from the ID, so the ID has to be set first.
        source.keychainRef = "source." + uuidText(source.id);
        source.statusRaw = "waiting";
        source.createdAt = noon;
        source.relayEndpointID = std::move(endpointID);
        records().insert(source);
        return source;
    }
};

TEST_F(ConnectPartsTest, TheWatcherShowsTheSourcesSaleReceivedLast) {
    const TrackedApp app = storedApp("Tally", "#5E5CE6");
    const Source watched = storedSource(app.id, std::nullopt);
    const Source other = storedSource(app.id, std::nullopt);
    FirstEventWatcher watcher;
    watcher.setModel(model.get());
    watcher.setSourceIDText(uuidText(watched.id));
    // Attached after the setup, so it counts only the changes that the sales below cause.
    QSignalSpy changes(&watcher, &FirstEventWatcher::saleChanged);
    EXPECT_FALSE(watcher.connected());

    storeSale("other", other.id, 10);
    // No change is expected, so there is no condition to wait for. Pending work gets its chance to
    // run before the checks that nothing happened.
    settle();
    EXPECT_FALSE(watcher.connected()) << "another source's sale";
    EXPECT_EQ(changes.count(), 0);

    // The later receivedAt wins, whichever occurred first.
    storeSale("late", watched.id, 30, 999, "purchase", "Pro");
    // Stored second but received first: a watcher that took the newest row would show $5.00 here
    // instead of $9.99.
    storeSale("early", watched.id, 20, 500);
    settle();
    ASSERT_TRUE(watcher.connected());
    EXPECT_EQ(watcher.saleLine(), QString::fromUtf8("Purchase · $9.99 · Pro"));

    watcher.setMasked(true);
    // The digit 9 occurs only in the amount, as neither the kind nor the product holds one. Its
    // absence shows that the amount is hidden.
    EXPECT_FALSE(watcher.saleLine().contains("9")) << watcher.saleLine().toStdString();
    EXPECT_TRUE(watcher.saleLine().startsWith(QString::fromUtf8("Purchase · "))) << "only the amount hides";

    // A second ID is ignored without an error, and the watcher stays with its first source.
    watcher.setSourceIDText(uuidText(other.id));
    EXPECT_EQ(watcher.sourceIDText(), uuidText(watched.id)) << "the source is set once";
}

// Calls the static saleLine directly on sales built in memory, so neither the store nor a watcher
// takes part.
TEST_F(ConnectPartsTest, SaleLines) {
    struct Case {
        const char* name;
        const char* kind;
        qint64 amount;
        std::optional<QString> product;
        const char* line;
    };
    // Amounts are minor units, so 1200 reads $12.00, and a negative amount puts its sign before
    // the currency symbol. A missing product drops the last separator while an empty one keeps it,
    // trailing space included. A kind without a label of its own reads Other. Markup in a product
    // name passes through unescaped.
    const Case cases[] = {
        {"purchase without product", "purchase", 999, std::nullopt, "Purchase · $9.99"},
        {"empty product keeps the separator", "purchase", 999, QString(""), "Purchase · $9.99 · "},
        {"subscription", "subscriptionStarted", 1200, QString("Pro"), "New subscription · $12.00 · Pro"},
        {"trial converted", "trialConverted", 500, std::nullopt, "Trial converted · $5.00"},
        {"refund", "refund", -999, std::nullopt, "Refund · -$9.99"},
        {"unknown kind", "giftCard", 100, std::nullopt, "Other · $1.00"},
        {"markup stays text", "purchase", 100, QString("<b>x</b>"), "Purchase · $1.00 · <b>x</b>"},
    };
    for (const Case& c : cases) {
        SaleEvent sale;
        sale.kindRaw = c.kind;
        sale.amountMinor = c.amount;
        sale.currency = "USD";
        sale.productName = c.product;
        EXPECT_EQ(FirstEventWatcher::saleLine(sale, false), QString::fromUtf8(c.line)) << c.name;
    }
}

// Each case imports one file over an existing key and audit. A file that is taken replaces the key
// and clears the audit, which belonged to the key before; a refused file leaves both as they were.
TEST_F(ConnectPartsTest, KeyFiles) {
    QTemporaryDir folder;
    // The QFile closes when the lambda returns, so all bytes are on disk before an import reads
    // them. The check is an EXPECT because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    const auto fileOf = [&](const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString fifo = folder.filePath("fifo.json");
    // Mode 0600 lets this process open the FIFO, so a refusal comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray account = R"({"type":"service_account","client_email":"reader@tally.iam.example.com"})";
    struct Case {
        const char* name;
        QString path;
        bool taken;
        QString email;
    };
    // Spaces after the JSON bring the files to an exact size and leave it valid: 63,999 bytes are
    // taken and 64,000 are refused, so the limit itself is already too large. The last three cases
    // show that the import doesn't judge the content: a file without a readable address still
    // becomes the key, and only the address stays empty.
    const Case cases[] = {
        {"63,999 bytes", fileOf("small.json", account + QByteArray(63999 - account.size(), ' ')), true,
         "reader@tally.iam.example.com"},
        {"64,000 bytes", fileOf("large.json", account + QByteArray(64000 - account.size(), ' ')), false, ""},
        {"a FIFO", fifo, false, ""},
        {"a JSON array", fileOf("array.json", R"([{"client_email":"a@b.c"}])"), true, ""},
        {"a numeric client_email", fileOf("number.json", R"({"client_email":42})"), true, ""},
        {"not JSON", fileOf("text.json", "\xff\xfe key"), true, ""},
    };
    const auto wizard = newWizard();
    // The import runs in the connect step of a provider whose key is a file.
    startRounds(*wizard, {ProviderKind::googlePlay});
    ASSERT_EQ(wizard->step(), Step::connect);
    for (const Case& c : cases) {
        // Set anew for each case, since a file taken in the case before has replaced the key and
        // cleared the audit.
        wizard->setAPIKey("previous");
        wizard->setAudit(KeyAudit::restrictedUnverified());
        run(wizard->runImportKeyFile(QUrl::fromLocalFile(c.path)));
        EXPECT_EQ(wizard->apiKey() != "previous", c.taken) << c.name;
        EXPECT_EQ(wizard->audit().has_value(), !c.taken) << c.name;
        // Refused cases expect an empty address too, because the key that stays, "previous", holds
        // none.
        EXPECT_EQ(wizard->property("serviceAccountEmail").toString(), c.taken ? c.email : "") << c.name;
    }
    wizard->setAPIKey("previous");
    run(wizard->runImportKeyFile(QUrl("https://example.com/key.json")));
    EXPECT_EQ(wizard->apiKey(), "previous") << "nothing is downloaded";
}

// Only a JSON object whose client_email is a string gives an address. Empty text, broken JSON, a
// bare JSON string and a null value all give nullopt rather than an empty string.
TEST_F(ConnectPartsTest, ServiceAccountEmails) {
    EXPECT_EQ(serviceAccountEmail(""), std::nullopt);
    EXPECT_EQ(serviceAccountEmail("{"), std::nullopt);
    EXPECT_EQ(serviceAccountEmail("\"a@b.c\""), std::nullopt);
    EXPECT_EQ(serviceAccountEmail(R"({"client_email":null})"), std::nullopt);
    EXPECT_EQ(serviceAccountEmail(R"({"client_email":"a@b.c"})"), "a@b.c");
}

TEST_F(ConnectPartsTest, WhatTheConnectStepShowsOfEachProvider) {
    // The sentence carries its own markup around Read, so whatever shows it has to treat it as
    // rich text.
    const QVariantMap polar = ConnectCapabilities::of("polar");
    EXPECT_EQ(
        polar.value("permissionsSentence").toString(),
        "Enable only these permissions, all <b>Read</b>: orders:read, refunds:read, subscriptions:read, "
        "products:read.");
    EXPECT_TRUE(polar.value("showsModePicker").toBool());
    // QVariantMap::value gives an invalid QVariant for an absent key, which reads as false and as
    // an empty string. These checks therefore hold whether an entry is off or left out.
    const QVariantMap lemon = ConnectCapabilities::of("lemonSqueezy");
    EXPECT_FALSE(lemon.value("showsModePicker").toBool());
    EXPECT_EQ(lemon.value("permissionsSentence").toString(), "");
    const QVariantList paddleExtras = ConnectCapabilities::of("paddle").value("extraFields").toList();
    // Stops the test here, as front() on an empty list is undefined.
    ASSERT_FALSE(paddleExtras.isEmpty());
    EXPECT_TRUE(paddleExtras.front().toMap().value("placeholder").toString().endsWith(" (optional)"));
    const QVariantMap play = ConnectCapabilities::of("googlePlay");
    EXPECT_TRUE(play.value("apiKeyIsFile").toBool());
    EXPECT_FALSE(play.value("webhookNeedsSecret").toBool());
    EXPECT_EQ(play.value("extraFields").toList().front().toMap().value("placeholder"), "com.example.app");
    // An unknown provider gets an empty map, not a map of defaults.
    EXPECT_TRUE(ConnectCapabilities::of("unknown").isEmpty());
}

TEST_F(ConnectPartsTest, MiddleEllipsisKeepsBothEndsWithinTheLines) {
    const QFont font = Typography::calloutMonospaced();
    // The 300 letters in the middle are what may be cut. The host at the start and the token at
    // the end have to stay readable.
    const QString url = "https://relay.example.com/hook/" + QString(300, 'x') + "?token=endOfToken";
    const qreal width = 240;
    // A text that fits is returned unchanged, without an ellipsis.
    EXPECT_EQ(MiddleElision::elided("https://short.example", font, width, 4), "https://short.example");
    for (const int lines : {4, 2}) {
        const QString shown = MiddleElision::elided(url, font, width, lines);
        EXPECT_TRUE(shown.startsWith("https://relay.")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("endOfToken")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        // The font is monospaced, so one advance stands for every character, and the length times
        // this advance is the width the text needs.
        const qreal perLine = QFontMetricsF(font).horizontalAdvance(QString(10, 'x')) / 10;
        // One character of tolerance is allowed. With an advance of 8, for example, four lines of
        // 240 allow 968 / 8 = 121 characters, and the lower bound below asks for at least 720 / 8
        // = 90, so cutting far too much fails as well.
        EXPECT_LE(shown.size() * perLine, lines * width + perLine) << lines;
        EXPECT_GE(shown.size() * perLine, (lines - 1) * width) << "fills its lines";
    }
}

TEST_F(ConnectPartsTest, ForwardingSaveStoresTrimmedURLsAndEmptyTextsStopForwarding) {
    const TrackedApp app = storedApp("Focus", "#123456");
    // The endpoint has to exist on the relay before the source is stored with its ID, because the
    // save addresses it through the source.
    const RelayEndpoint endpoint = waitForTask(model->createRelayEndpoint("Focus · App Store"));
    const Source source = storedSource(app.id, endpoint.endpointID);
    ForwardingSave save;
    save.setModel(model.get());
    save.setSourceIDText(uuidText(source.id));
    EXPECT_FALSE(save.forwards());
    QSignalSpy saved(&save, &ForwardingSave::saved);

    // run() takes the task to its end, so the relay, the stored source and the save object can be
    // checked without waiting.
    run(save.runSave("  https://old.example.com/apple/notifications \n", ""));
    EXPECT_EQ(save.problem(), "");
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(relay.endpoints().last().production, "https://old.example.com/apple/notifications");
    EXPECT_EQ(records().source(source.id)->forwardURL, "https://old.example.com/apple/notifications");
    EXPECT_TRUE(save.forwards());
    EXPECT_EQ(save.storedProduction(), "https://old.example.com/apple/notifications");

    run(save.runSave("", ""));
    // Stopping is written in two ways: the relay gets empty strings, while the stored source loses
    // its URLs altogether and holds nullopt.
    EXPECT_EQ(relay.endpoints().last().production, "");
    EXPECT_EQ(relay.endpoints().last().sandbox, "");
    EXPECT_EQ(records().source(source.id)->forwardURL, std::nullopt);
    EXPECT_EQ(records().source(source.id)->forwardSandboxURL, std::nullopt);
    EXPECT_FALSE(save.forwards());
}

TEST_F(ConnectPartsTest, ForwardingProblemsKeepTheSourceAsItWas) {
    const TrackedApp app = storedApp("Focus", "#123456");
    const RelayEndpoint endpoint = waitForTask(model->createRelayEndpoint("Focus · App Store"));
    const Source source = storedSource(app.id, endpoint.endpointID);
    const Source without = storedSource(app.id, std::nullopt);
    // Queued once for the whole table. The first three cases have to fail before they send a PUT,
    // or one of them would use up this answer and the last case wouldn't be refused.
    relay.answerNext("PUT v1/endpoints/forward",
                     {.status = 409, .body = R"({"message":"<b>Busy</b> here"})"});
    struct Case {
        const char* name;
        const Source& source;
        QString production;
        QString problem;
    };
    // The test relay's own address starts with http, so its scheme is swapped to get past the
    // https check and reach the check of the host. The refusal shows the relay's message as it
    // came, markup included.
    const Case cases[] = {
        {"http", source, "http://old.example.com/n",
         "Use a full https:// URL, like https://api.example.com/apple/notifications."},
        {"the relay's host", source,
         relay.baseURL().resolved(QUrl("/x")).toString().replace("http:", "https:"),
         "That's a Pennyloft URL. Enter the URL your own server used before."},
        {"no endpoint", without, "https://old.example.com/n", "This source has no relay URL yet."},
        {"a refusal", source, "https://old.example.com/n", "<b>Busy</b> here"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no problem text carries over from the case before.
        ForwardingSave save;
        save.setModel(model.get());
        save.setSourceIDText(uuidText(c.source.id));
        run(save.runSave(c.production, ""));
        EXPECT_EQ(save.problem(), c.problem) << c.name;
        // A failure has to end the saving state too, not only a success.
        EXPECT_FALSE(save.saving()) << c.name;
        EXPECT_EQ(records().source(c.source.id)->forwardURL, std::nullopt) << c.name;
    }
}

TEST_F(ConnectPartsTest, AForwardingSaveOutlivesItsSheet) {
    const TrackedApp app = storedApp("Focus", "#123456");
    const RelayEndpoint endpoint = waitForTask(model->createRelayEndpoint("Focus · App Store"));
    const Source source = storedSource(app.id, endpoint.endpointID);
    TestRelay::Answer held;
    // The relay holds this answer back until answerStalled, which leaves time to destroy the save
    // object while its request is under way.
    held.stall = true;
    relay.answerNext("PUT v1/endpoints/forward", held);
    auto save = std::make_unique<ForwardingSave>();
    save->setModel(model.get());
    save->setSourceIDText(uuidText(source.id));
    // save() only starts the work and returns, unlike run(runSave()) in the tests above.
    save->save("https://old.example.com/apple/notifications", "");
    EXPECT_TRUE(save->saving());
    // The request must have reached the relay before the object goes, otherwise there would be no
    // stalled answer to release.
    ASSERT_TRUE(eventually([&] { return relay.stalledCount() == 1; }));
    // A second save during the first is ignored, which is why the old URL is the one stored at the
    // end.
    save->save("https://other.example.com/apple/notifications", "");
    save.reset();

    relay.answerStalled({.status = 200, .body = "{}"});
    // The save object is gone, so neither its signal nor its problem text can report the end. Only
    // the stored source shows that the task finished.
    EXPECT_TRUE(eventually([&] { return records().source(source.id)->forwardURL.has_value(); }));
    EXPECT_EQ(records().source(source.id)->forwardURL, "https://old.example.com/apple/notifications");
}

} // namespace
