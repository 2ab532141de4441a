#include "core/appmodel.h"

#include "core/awaitfuture.h"
#include "core/keychainstore.h"
#include "core/relaysourceoperations.h"
#include "core/relaystream.h"
#include "manualscheduler.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storedenum.h"
#include "platform/appgroup.h"
#include "platform/log.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "providers/sourcekeyaudit.h"
#include "salefixtures.h"
#include "silentoutlets.h"
#include "sourcefixtures.h"
#include "stripewebhook.h"
#include "support/fakerateserver.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

#include <algorithm>

namespace {

QString preferencesPath(const TemporaryHome& home) {
    return QDir(home.configPath()).filePath("pennyloft/defaults.json");
}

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
    orphan.appID.reset();
    orphan.createdAt = newer.createdAt.addDays(1);
    f.context().insert(orphan);

    const DiagnosticsReport report = waitForTask(f.model.buildDiagnostics(false));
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
    EXPECT_EQ(report.relayHost, "relay.pennyloft.app");
    EXPECT_LE(qAbs(report.generatedAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST(AppModelDiagnostics, TakesTheRelayHostFromThePreferenceAndReadsTheLogWhenAsked) {
    HeadlessModel f;
    f.defaults.set("relayBaseURL", QString("http://127.0.0.1:8443/relay/"));
    Log::install();
    qCInfo(Log::maintenance) << "Diagnostics probe";

    const DiagnosticsReport report = waitForTask(f.model.buildDiagnostics(true));
    EXPECT_EQ(report.relayHost, "127.0.0.1");
    ASSERT_FALSE(report.logLines.isEmpty());
    EXPECT_TRUE(report.logLines.last().endsWith("[maintenance] info: Diagnostics probe"));
    EXPECT_TRUE(report.sources.isEmpty());
}

namespace {

// What the log handler forwards towards the journal; it may be called from any thread.
struct Journal {
    QMutex mutex;
    QStringList lines;
};

Journal& journal() {
    static Journal instance;
    return instance;
}

void recordJournalLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&journal().mutex);
    journal().lines.append(message);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Stripe source with a restricted API key and a signing secret, live against the test relay.
class DiagnosticsSecretsTest : public testing::Test {
protected:
    void SetUp() override {
        previousForwarder = Log::exchangeForwarder(recordJournalLine);
        rates.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
        defaults.set("relayBaseURL", relay.baseURL().toString());
        model = std::make_unique<AppModel>(defaults, AppModel::LiveServices{keychain, fx, network, scheduler,
                                                                            Clock::system(), silentOutlets(),
                                                                            QDBusConnection::sessionBus()});
        model->store().mainContext().insert(app);
        endpointID = waitForTask(model->createRelayEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
        source = fixtureSource(app.id, ProviderKind::stripe, endpointID);
        source.modeRaw = storedText(SourceMode::webhookAndAPI);
        model->store().mainContext().insert(source);
        awaitFuture(keychain.setString(signingSecret,
                                       RelaySourceOperations::signingSecretAccount(source.keychainRef)));
        awaitFuture(keychain.setString(apiKey, RelaySourceOperations::apiKeyAccount(source.keychainRef)));
        waitForTask(model->start());
        QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
        while (model->relayState().state != RelayConnectionState::Case::connected)
            ASSERT_TRUE(changed.wait(5000));
    }

    void TearDown() override { Log::exchangeForwarder(previousForwarder); }

    // POSTs a Stripe delivery to the relay's ingress and waits for the model to acknowledge it.
    void deliver(const QByteArray& body, const QByteArray& signingKey) {
        QNetworkRequest request(relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Stripe-Signature",
                             stripeSignatureHeader(signingKey, body, QDateTime::currentDateTimeUtc()));
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
        const QString frameID = relay.frames().last().id;
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        while (!relay.acknowledgements().contains(frameID))
            ASSERT_TRUE(acknowledged.wait(5000));
    }

    const QString apiKey = QStringLiteral("rk_test_51PennyloftDiagnosticsKey0123456789");
    const QString signingSecret = QStringLiteral("whsec_PennyloftDiagnostics0123456789abcd");

    QtMessageHandler previousForwarder = nullptr;
    TemporaryHome home;
    UserDefaults defaults{preferencesPath(home)};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    FakeRateServer rates;
    FXService fx{defaults, Clock::system(), rates.baseURL()};
    QNetworkAccessManager network;
    TestRelay relay;
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<AppModel> model;
    TrackedApp app = fixtureApp("Focus", 0, QString("USD"));
    QString endpointID;
    Source source;
};

} // namespace

TEST_F(DiagnosticsSecretsTest, NoSecretLeavesThroughTheLogTheStoreThePreferencesOrTheReport) {
    const QByteArray body = stripeCheckoutBody("evt_diag_1", 2'500, QDateTime::currentDateTimeUtc());
    deliver(body, signingSecret.toUtf8());
    ASSERT_EQ(model->store().mainContext().sales().size(), 1u);
    // A forged delivery puts the verifier's error on the source.
    deliver(stripeCheckoutBody("evt_diag_2", 900, QDateTime::currentDateTimeUtc()), "whsec_wrong");
    // A careless line that quotes every secret still leaves the process without them.
    const QByteArray deviceToken = relay.accounts().constFirst().tokens.constLast();
    qCWarning(Log::relay).noquote() << "Careless:" << apiKey << signingSecret << "Bearer" << deviceToken
                                    << relay.baseURL().toString() +
                                           "v1/stream?token=" + QString::fromLatin1(deviceToken);

    const DiagnosticsReport report = waitForTask(model->buildDiagnostics(true));
    ASSERT_EQ(report.sources.size(), 1);
    EXPECT_TRUE(report.sources[0].status.startsWith("error: "));
    EXPECT_TRUE(std::any_of(report.logLines.begin(), report.logLines.end(), [](const QString& line) {
        return line.contains("Careless: [key] [key] Bearer [token]");
    }));

    QStringList journalLines;
    {
        QMutexLocker lock(&journal().mutex);
        journalLines = journal().lines;
    }
    ASSERT_FALSE(journalLines.isEmpty());
    QStringList ringLines;
    for (const Log::Entry& entry : Log::recentEntries())
        ringLines.append(entry.message);
    QByteArray storeFiles;
    QDirIterator files(AppGroup::containerPath(), {"Kestrel.sqlite*"}, QDir::Files);
    while (files.hasNext())
        storeFiles += fileBytes(files.next());
    ASSERT_FALSE(storeFiles.isEmpty());
    const QByteArray preferences = fileBytes(preferencesPath(home));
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
        for (const QByteArray& secret : {apiKey.toUtf8(), signingSecret.toUtf8(), deviceToken})
            EXPECT_FALSE(place.text.contains(secret)) << secret.toStdString();
    }
}
