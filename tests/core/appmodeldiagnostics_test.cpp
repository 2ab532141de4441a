#include "core/appmodel.h"

#include "core/awaitfuture.h"
#include "core/relay/relaysourceoperations.h"
#include "livemodelfixture.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storedenum.h"
#include "platform/appgroup.h"
#include "platform/log.h"
#include "platform/userdefaults.h"
#include "providers/sourcekeyaudit.h"
#include "salefixtures.h"
#include "sourcefixtures.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

QString preferencesPath(const TemporaryHome& home) {
    return QDir(home.configPath()).filePath("pennyloft/defaults.json");
}

// Members are built in the order they stand: the preferences path comes from the home, and the
// model takes the preferences. Destruction runs the other way round, so the temporary home
// outlives the model that uses it.
struct HeadlessModel {
    TemporaryHome home;
    UserDefaults defaults{preferencesPath(home)};
    AppModel model{defaults};
    StoreContext& context() { return model.store().mainContext(); }
};

} // namespace

TEST(AppModelDiagnostics, ListsSourcesOldestFirstWithTheirApps) {
    HeadlessModel f;
    const TrackedApp app = fixtureApp("Focus", 0);
    f.context().insert(app);
    Source newer = fixtureSource(app.id, ProviderKind::paddle, std::nullopt);
    // One day later than the fixture's creation time, yet inserted before the older source, so a
    // report that merely followed insertion order would fail.
    newer.createdAt = newer.createdAt.addDays(1);
    newer.modeRaw = storedText(SourceMode::webhookAndAPI);
    newer.setStatus(SourceStatus::error("Signature mismatch"));
    setKeyAudit(newer, KeyAudit::rejected("revoked"));
    Source older = fixtureSource(app.id, ProviderKind::stripe, std::nullopt);
    older.lastEventAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    f.context().insert(newer);
    f.context().insert(older);
    // A source whose app went away.
    Source orphan = fixtureSource(QUuid::createUuid(), ProviderKind::polar, std::nullopt);
    // The random id passed above does not stay: the source ends up with no app at all, which the
    // report shows as "Deleted app". Created a day after the newer source, it belongs at index 2.
    orphan.appID.reset();
    orphan.createdAt = newer.createdAt.addDays(1);
    f.context().insert(orphan);

    const DiagnosticsReport report = waitForTask(f.model.buildDiagnostics(false));
    // An ASSERT, because the lines below index 0 to 2 and must not run on a shorter list.
    ASSERT_EQ(report.sources.size(), 3);
    EXPECT_EQ(report.sources[0], DiagnosticsReport::SourceLine::from(older, QString("Focus")));
    EXPECT_EQ(report.sources[1].status, "error: Signature mismatch");
    EXPECT_EQ(report.sources[1].audit, "Key rejected");
    EXPECT_EQ(report.sources[2].app, "Deleted app");
    EXPECT_TRUE(report.logLines.isEmpty());
    EXPECT_EQ(report.appVersion, AppModel::appVersionString());
    EXPECT_EQ(report.flavor, "Direct");
    EXPECT_FALSE(report.osVersion.isEmpty());
    EXPECT_EQ(report.relayState, f.model.relayState().displayText());
    // This test sets no relayBaseURL, so the host is the one reported when the preference is
    // absent.
    EXPECT_EQ(report.relayHost, "relay.pennyloft.app");
    // secsTo is signed, so the absolute value allows five seconds in either direction.
    EXPECT_LE(qAbs(report.generatedAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST(AppModelDiagnostics, TakesTheRelayHostFromThePreferenceAndReadsTheLogWhenAsked) {
    HeadlessModel f;
    // A full URL goes in, but the report is expected to keep the host alone: scheme, port 8443 and
    // path are dropped, leaving 127.0.0.1.
    f.defaults.set("relayBaseURL", QString("http://127.0.0.1:8443/relay/"));
    Log::install();
    qCInfo(Log::maintenance) << "Diagnostics probe";

    const DiagnosticsReport report = waitForTask(f.model.buildDiagnostics(true));
    EXPECT_EQ(report.relayHost, "127.0.0.1");
    ASSERT_FALSE(report.logLines.isEmpty());
    // The probe has to be the last line, so the test also fails if something else is logged before
    // the report gathers its lines. The text in front of the category is left unchecked.
    EXPECT_TRUE(report.logLines.last().endsWith("[maintenance] info: Diagnostics probe"));
    EXPECT_TRUE(report.sources.isEmpty());
}

namespace {

// What the log handler forwards towards the journal; it may be called from any thread.
struct Journal {
    QMutex mutex;
    QStringList lines;
};

// A function-local static is built on first use and its initialisation is thread-safe, so the
// first message may come from any thread. It lives until the process ends, and nothing here
// empties it between tests.
Journal& journal() {
    static Journal instance;
    return instance;
}

// Keeps the text just as the log handler passes it on, so a secret that was not masked before
// forwarding shows up in the journal.
void recordJournalLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&journal().mutex);
    journal().lines.append(message);
}

// An unreadable file gives the same empty result as an empty one. Callers therefore have to check
// that they got something before they conclude that a text is absent from it.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Stripe source in webhook + API mode whose restricted key and signing secret are in the keyring; what the
// log handler forwards is recorded from the moment the fixture is made.
class DiagnosticsSecretsTest : public LiveModelFixture {
protected:
    DiagnosticsSecretsTest() {
        // Swapped in ahead of the endpoint and the secrets, so that lines logged while those are
        // created are recorded too. The destructor puts the earlier forwarder back.
        previousForwarder = Log::exchangeForwarder(recordJournalLine);
        endpointID = waitForTask(model->createRelayEndpoint("Focus · Stripe")).endpointID;
        source = addSource(app, SourceMode::webhookAndAPI, secretKey, endpointID);
        // The account name is derived from the source's keychainRef, so the source has to exist
        // before its signing secret can be filed.
        awaitFuture(keychain.setString(signingSecret,
                                       RelaySourceOperations::signingSecretAccount(source.keychainRef)));
    }
    ~DiagnosticsSecretsTest() override { Log::exchangeForwarder(previousForwarder); }

    // POSTs a Stripe delivery to the relay's ingress and waits for the model to acknowledge it.
    void deliver(const QByteArray& body, const QByteArray& signingKey) {
        QNetworkRequest request(relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Signed when sent: the relay stamps its receipt with the real time, and the window is judged then.
        request.setRawHeader("Stripe-Signature",
                             stripeSignatureHeader(signingKey, body, QDateTime::currentDateTimeUtc()));
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
        // The newest frame is taken to be the one just posted, which holds as long as deliveries
        // are made one after another.
        const QString frameID = relay.frames().last().id;
        // Listening starts before the list is first checked, so an acknowledgement that comes in
        // between is not lost. The loop looks at the list again after each signal, since that
        // signal may belong to another frame.
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        while (!relay.acknowledgements().contains(frameID))
            ASSERT_TRUE(acknowledged.wait(5000));
    }

    const QString secretKey = QStringLiteral("rk_test_51PennyloftDiagnosticsKey0123456789");
    const QString signingSecret = QStringLiteral("whsec_PennyloftDiagnostics0123456789abcd");
    QtMessageHandler previousForwarder = nullptr;
    QString endpointID;
    Source source;
};

} // namespace

TEST_F(DiagnosticsSecretsTest, NoSecretLeavesThroughTheLogTheStoreThePreferencesOrTheReport) {
    // A poll while the stream is down sends the key to Stripe's API.
    stripe.setList(
        "/v1/events",
        nlohmann::json::parse(
            ("[" + stripeCheckoutBody("evt_diag_poll", 1'200, noon.addSecs(-60)) + "]").toStdString()));
    pollOnce();
    ASSERT_FALSE(stripe.requests().isEmpty());
    // Shows that the key was really in use; otherwise the searches at the end could pass simply
    // because it never left the keyring.
    EXPECT_EQ(stripe.requests().constFirst().header("Authorization"), "Bearer " + secretKey.toUtf8());
    // Then a signed delivery through the relay, and a forged one that leaves the verifier's error on the
    // source.
    waitForTask(model->start());
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));
    deliver(stripeCheckoutBody("evt_diag_hook", 2'500, noon), signingSecret.toUtf8());
    // One sale comes from the poll and one from the signed delivery; the forged one below must not
    // add a third.
    ASSERT_EQ(records().sales().size(), 2u);
    deliver(stripeCheckoutBody("evt_diag_forged", 900, noon), "whsec_wrong");
    // A careless line that quotes every secret still leaves the process without them.
    const QByteArray deviceToken = relay.accounts().constFirst().tokens.constLast();
    // Without noquote() QDebug would put quotation marks around the strings, and the expected
    // "[secret] [secret] Bearer [secret]" would not match. The token appears a second time inside
    // a URL, where no space sets it apart.
    qCWarning(Log::relay).noquote() << "Careless:" << secretKey << signingSecret << "Bearer" << deviceToken
                                    << relay.baseURL().toString() +
                                           "v1/stream?token=" + QString::fromLatin1(deviceToken);

    // A secret of no known shape, quoted before the keyring ever held it, is hidden in the report once it
    // does.
    const QString chosen = QStringLiteral("correct horse battery staple");
    // At this moment nothing marks the phrase as a secret, so hiding it depends on the keyring's
    // content when the report is built, not when the line is logged.
    qCWarning(Log::relay).noquote() << "Too early:" << chosen;
    awaitFuture(keychain.setString(chosen, "source.chosen.signingSecret"));

    const DiagnosticsReport report = waitForTask(model->buildDiagnostics(true));
    ASSERT_EQ(report.sources.size(), 1);
    EXPECT_TRUE(report.sources[0].status.startsWith("error: "));
    // Each is known by value, so each reads as one placeholder.
    EXPECT_TRUE(std::any_of(report.logLines.begin(), report.logLines.end(), [](const QString& line) {
        return line.contains("Careless: [secret] [secret] Bearer [secret]");
    }));
    EXPECT_TRUE(std::any_of(report.logLines.begin(), report.logLines.end(),
                            [](const QString& line) { return line.contains("Too early: [secret]"); }));
    EXPECT_FALSE(report.diagnosticsText().contains(chosen));

    QStringList journalLines;
    {
        // Other threads may still be logging, so the lines are copied under the lock, which is
        // released at the end of this block.
        QMutexLocker lock(&journal().mutex);
        journalLines = journal().lines;
    }
    ASSERT_FALSE(journalLines.isEmpty());
    QStringList ringLines;
    for (const Log::Entry& entry : Log::recentEntries())
        ringLines.append(entry.message);
    QByteArray storeFiles;
    // The trailing star also takes in files such as SQLite's -wal and -shm, where recent writes
    // can sit before they reach the main database file.
    QDirIterator files(AppGroup::containerPath(), {"Kestrel.sqlite*"}, QDir::Files);
    while (files.hasNext())
        storeFiles += fileBytes(files.next());
    // With no bytes to search, the check for secrets would pass without proving anything.
    ASSERT_FALSE(storeFiles.isEmpty());
    const QByteArray preferences = fileBytes(preferencesPath(home));
    // Finding a known setting proves that the right file was read and that it has content.
    ASSERT_TRUE(preferences.contains("relayBaseURL"));

    const struct {
        const char* name;
        QByteArray text;
    } places[] = {
        {"log ring", ringLines.join('\n').toUtf8()},
        {"journal", journalLines.join('\n').toUtf8()},
        {"store", storeFiles},
        {"preferences", preferences},
        {"report", report.diagnosticsText().toUtf8()},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // The chosen phrase is not in this list because it was logged before the keyring held it;
        // it is checked against the report alone, above.
        for (const QByteArray& secret : {secretKey.toUtf8(), signingSecret.toUtf8(), deviceToken})
            EXPECT_FALSE(place.text.contains(secret)) << secret.toStdString();
    }
}
