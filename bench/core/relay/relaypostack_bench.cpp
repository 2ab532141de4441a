#include "core/appmodel.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/systemscheduler.h"
#include "core/widgetfeed/widgetcenter.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storedenum.h"
#include "platform/crypto/hmac.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <qcorofuture.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const QByteArray signingSecret = "whsec_bench";

struct NoIsland : IslandPresenter {
    void enqueue(const IslandItem&) override {}
};
struct NoCelebration : CelebrationPresenter {
    void show(const Celebration&) override {}
};
struct NoNotifier : SaleNotifier {
    void post(const IslandItem&) override {}
};
struct NoSound : SaleSoundPlayer {
    void play(SaleSound, bool) override {}
};
struct NoWidgets : WidgetCenter {
    void reloadAllTimelines() override {}
};

// A paid Stripe checkout made `daysAgo` before now and the header that signs it now, as Stripe posts them.
std::pair<QByteArray, QByteArray> signedCheckout(int index, int daysAgo) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray signedAt = QByteArray::number(now);
    const QByteArray created = QByteArray::number(now - qint64(daysAgo) * 86'400);
    const QByteArray body =
        R"({"id":"evt_bench_)" + QByteArray::number(index) +
        R"(","type":"checkout.session.completed","created":)" + created +
        R"(,"livemode":true,"data":{"object":{"id":"cs_bench_)" + QByteArray::number(index) +
        R"(","mode":"payment","payment_status":"paid","amount_total":1500,"currency":"usd"}}})";
    return {body,
            "t=" + signedAt + ",v1=" + crypto::hmacSha256(signingSecret, signedAt + "." + body).toHex()};
}

// The live core of a fresh store on the test relay, with its stream up and one Stripe source; the keychain
// is in memory and the rate table fresh, so that neither the keyring nor a rate download is timed.
struct LiveCoreBench {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    std::unique_ptr<FXService> rates;
    SystemScheduler scheduler;
    QNetworkAccessManager coreNetwork;
    QNetworkAccessManager providerNetwork;
    TestRelay relay;
    std::unique_ptr<AppModel> model;
    QString endpointID;

    LiveCoreBench() {
        defaults.set(FXService::defaultsKey, FXService::Table{QStringLiteral("today"),
                                                              QDateTime::currentDateTimeUtc(),
                                                              {{"EUR", 1.0}, {"USD", 1.08}}}
                                                 .toJson());
        defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
        rates = std::make_unique<FXService>(defaults, Clock::system(),
                                            QUrl(QStringLiteral("http://127.0.0.1:9/")));
        model = std::make_unique<AppModel>(
            defaults, AppModel::LiveServices{
                          keychain, *rates, coreNetwork, scheduler, Clock::system(),
                          SaleFanOut::Outlets{std::make_unique<NoIsland>(), std::make_unique<NoCelebration>(),
                                              std::make_unique<NoNotifier>(), std::make_unique<NoSound>(),
                                              std::make_unique<NoWidgets>()},
                          QDBusConnection::sessionBus()});
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QStringLiteral("Focus");
        app.colorHex = QStringLiteral("#3366FF");
        app.platformRaw = QStringLiteral("web");
        app.createdAt = QDateTime::currentDateTimeUtc();
        app.currencyCode = QStringLiteral("USD");
        model->store().mainContext().insert(app);
        endpointID = waitForTask(model->createRelayEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
        Source source;
        source.id = QUuid::createUuid();
        source.appID = app.id;
        source.providerRaw = storedText(ProviderKind::stripe);
        source.modeRaw = storedText(SourceMode::webhookOnly);
        source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces);
        source.relayEndpointID = endpointID;
        source.statusRaw = QStringLiteral("waiting");
        source.isPrimary = true;
        source.createdAt = app.createdAt;
        model->store().mainContext().insert(source);
        waitForTask([](QFuture<void> stored) -> QCoro::Task<> {
            co_await stored;
        }(keychain.setData(signingSecret, RelaySourceOperations::signingSecretAccount(source.keychainRef))));
        QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
        waitForTask(model->start());
        while (model->relayState().state != RelayConnectionState::Case::connected && changed.wait(10'000)) {
        }
    }

    // Posts one webhook and gives the milliseconds until the relay holds its acknowledgement.
    double postAndAwaitAcknowledgement(int index, int daysAgo) {
        const auto [body, signature] = signedCheckout(index, daysAgo);
        QNetworkRequest request(relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Stripe-Signature", signature);
        const qsizetype wanted = relay.acknowledgements().size() + 1;
        QEventLoop loop;
        double latency = -1;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> reply(providerNetwork.post(request, body));
        const auto settled = [&] {
            if (latency < 0 && relay.acknowledgements().size() >= wanted)
                latency = clock.nsecsElapsed() / 1e6;
            if (latency >= 0 && reply->isFinished())
                loop.quit();
        };
        QObject::connect(&relay, &TestRelay::acknowledged, &loop, settled);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, settled);
        loop.exec();
        return latency;
    }
};

double percentile(std::vector<double> values, double fraction) {
    const auto rank = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
}

// One iteration is range(1) webhooks, each posted once the previous one is acknowledged, of sales made
// range(0) days ago. Sales of today land in the widget snapshot that every batch rebuilds, so its cost grows
// with each of them; sales of long ago leave it empty and time the road itself.
void BM_WebhookPostToAcknowledgement(benchmark::State& state) {
    const int daysAgo = static_cast<int>(state.range(0));
    const int frameCount = static_cast<int>(state.range(1));
    QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false"));
    for (auto _ : state) {
        state.PauseTiming();
        LiveCoreBench bench;
        if (bench.model->relayState().state != RelayConnectionState::Case::connected) {
            state.SkipWithError("the stream did not come up");
            break;
        }
        std::vector<double> latencies;
        latencies.reserve(frameCount);
        state.ResumeTiming();
        QElapsedTimer run;
        run.start();
        for (int index = 0; index < frameCount; ++index)
            latencies.push_back(bench.postAndAwaitAcknowledgement(index, daysAgo));
        const double seconds = run.nsecsElapsed() / 1e9;
        state.PauseTiming();
        state.counters["p50_ms"] = percentile(latencies, 0.50);
        state.counters["p99_ms"] = percentile(latencies, 0.99);
        state.counters["frames_per_s"] = frameCount / seconds;
        state.counters["stored"] = static_cast<double>(bench.model->store().mainContext().sales().size());
        state.ResumeTiming();
    }
    QLoggingCategory::setFilterRules(QString());
}
BENCHMARK(BM_WebhookPostToAcknowledgement)
    ->ArgNames({"days_ago", "frames"})
    ->Args({400, 10'000})
    ->Args({0, 2'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
