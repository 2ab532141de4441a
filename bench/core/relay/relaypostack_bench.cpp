#include "core/ingest/pipelinebench.h"
#include "core/relay/sealedframefixture.h"

#include "core/appmodel.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/relay/relaywire.h"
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
#include "providers/stripe/stripeadapter.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QWebSocket>
#include <qcorofuture.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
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

// The test relay on a thread of its own: its work (sealing, sending, reading acknowledgements) would
// otherwise share the client's event loop and be timed with it.
class RelayThread {
public:
    RelayThread() {
        m_thread.start();
        m_home.moveToThread(&m_thread);
        run([this] { m_relay = std::make_unique<TestRelay>(); });
        m_baseURL = run([this] { return m_relay->baseURL(); });
        // Counted on the benchmark's thread, from the relay's signal.
        QObject::connect(m_relay.get(), &TestRelay::acknowledged, &m_counter, [this] { ++m_acknowledged; });
        // Timed on the relay's thread, as it sees the client: from a frame's send to its acknowledgement.
        run([this] {
            QObject::connect(m_relay.get(), &TestRelay::frameSent, &m_home, [this](const QString& id) {
                m_lastSentAt = m_clock.nsecsElapsed();
                m_sentAt.insert(id, m_lastSentAt);
            });
            QObject::connect(m_relay.get(), &TestRelay::acknowledged, &m_home, [this](const QString& id) {
                m_lastAcknowledgedAt = m_clock.nsecsElapsed();
                if (const auto sent = m_sentAt.constFind(id); sent != m_sentAt.constEnd())
                    m_clientMilliseconds.push_back(double(m_lastAcknowledgedAt - *sent) / 1e6);
            });
            m_clock.start();
        });
    }
    ~RelayThread() {
        run([this] { m_relay.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    // Runs `work` on the relay's thread and gives its result.
    template <typename Work, typename Result = std::invoke_result_t<Work>> Result run(Work work) {
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(&m_home, std::move(work), Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(
                &m_home, [&] { result = work(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    const QUrl& baseURL() const { return m_baseURL; }
    QUrl hookURL(const QString& endpointID) {
        return run([this, endpointID] { return m_relay->hookURL(endpointID); });
    }
    // For connecting to its signals only.
    const TestRelay& events() const { return *m_relay; }
    // Acknowledgements that have reached this thread.
    qsizetype acknowledged() const { return m_acknowledged; }
    // Only inside run().
    TestRelay& relayOnItsThread() { return *m_relay; }
    // Milliseconds from each frame's send to its acknowledgement, in order.
    std::vector<double> clientMilliseconds() {
        return run([this] { return m_clientMilliseconds; });
    }
    // Seconds from the last frame's send to the last acknowledgement: for a backlog, which the relay seals
    // and writes whole before its thread sends any of it, the time that the client takes.
    double secondsAfterLastSend() {
        return run([this] { return double(m_lastAcknowledgedAt - m_lastSentAt) / 1e9; });
    }

private:
    QThread m_thread;
    QObject m_home;
    QObject m_counter;
    std::unique_ptr<TestRelay> m_relay;
    QUrl m_baseURL;
    qsizetype m_acknowledged = 0;
    // Used on the relay's thread only.
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_sentAt;
    std::vector<double> m_clientMilliseconds;
    qint64 m_lastSentAt = 0;
    qint64 m_lastAcknowledgedAt = 0;
};

// The live core of a fresh store on the test relay, with one Stripe source; the keychain is in memory and
// the rate table fresh, so that neither the keyring nor a rate download is timed.
struct LiveCoreBench {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    std::unique_ptr<FXService> rates;
    SystemScheduler scheduler;
    QNetworkAccessManager coreNetwork;
    QNetworkAccessManager providerNetwork;
    RelayThread relay;
    std::unique_ptr<AppModel> model;
    QString endpointID;
    QUrl hookURL;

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
        hookURL = relay.hookURL(endpointID);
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
    }

    // Starts the model and gives whether its stream came up.
    bool startAndWaitUntilLive() {
        QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
        waitForTask(model->start());
        while (model->relayState().state != RelayConnectionState::Case::connected && changed.wait(10'000)) {
        }
        return model->relayState().state == RelayConnectionState::Case::connected;
    }

    // Runs the event loop until the relay has seen this many acknowledgements in all.
    void awaitAcknowledgements(qsizetype wanted) {
        if (relay.acknowledged() >= wanted)
            return;
        QEventLoop loop;
        QObject::connect(&relay.events(), &TestRelay::acknowledged, &loop, [&] {
            if (relay.acknowledged() >= wanted)
                loop.quit();
        });
        loop.exec();
    }

    // Posts one webhook and gives the milliseconds until its acknowledgement reaches this thread.
    double postAndAwaitAcknowledgement(int index, int daysAgo) {
        const auto [body, signature] = signedCheckout(index, daysAgo);
        QNetworkRequest request(hookURL);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Stripe-Signature", signature);
        const qsizetype wanted = relay.acknowledged() + 1;
        QEventLoop loop;
        double latency = -1;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> reply(providerNetwork.post(request, body));
        const auto settled = [&] {
            if (latency < 0 && relay.acknowledged() >= wanted)
                latency = clock.nsecsElapsed() / 1e6;
            if (latency >= 0 && reply->isFinished())
                loop.quit();
        };
        // After the counter's own slot, which was connected first.
        QObject::connect(&relay.events(), &TestRelay::acknowledged, &loop, settled);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, settled);
        loop.exec();
        return latency;
    }
};

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1));
    }
    return 0;
}

// Starts the peak resident size afresh from the current one.
void resetPeakResidentSize() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double percentile(std::vector<double> values, double fraction) {
    const auto rank = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
}

// One iteration is range(1) webhooks, each posted once the previous one is acknowledged, of sales made
// range(0) days ago. The relay runs on its own thread: p50/p99 time a webhook from its POST, the client_
// figures from the relay's send of the frame, which is the client's own way and the loopback's. Sales
// of today land in the widget snapshot that every batch rebuilds, so its cost grows with each of them; sales
// of long ago leave it empty and time the road itself.
void BM_WebhookPostToAcknowledgement(benchmark::State& state) {
    const int daysAgo = static_cast<int>(state.range(0));
    const int frameCount = static_cast<int>(state.range(1));
    QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false"));
    for (auto _ : state) {
        state.PauseTiming();
        LiveCoreBench bench;
        if (!bench.startAndWaitUntilLive()) {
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
        const std::vector<double> client = bench.relay.clientMilliseconds();
        state.counters["client_p50_ms"] = percentile(client, 0.50);
        state.counters["client_p99_ms"] = percentile(client, 0.99);
        state.counters["frames_per_s"] = frameCount / seconds;
        state.counters["stored"] = static_cast<double>(bench.model->store().mainContext().sales().size());
        state.ResumeTiming();
    }
    QLoggingCategory::setFilterRules(QString());
}
BENCHMARK(BM_WebhookPostToAcknowledgement)
    ->ArgNames({"days_ago", "frames"})
    ->Args({400, 2'000})
    ->Args({0, 2'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A bare stream socket on a core's relay account (the core itself not started) that acknowledges every frame
// at once, unopened.
class EchoStream {
public:
    explicit EchoStream(LiveCoreBench& bench) {
        const QByteArray token = bench.relay.run(
            [&] { return bench.relay.relayOnItsThread().accounts().constFirst().tokens.constFirst(); });
        QNetworkRequest upgrade(bench.relay.run([&] { return bench.relay.relayOnItsThread().streamURL(); }));
        upgrade.setRawHeader("Authorization", "Bearer " + token);
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() != QStringLiteral("frame"))
                return;
            m_socket.sendTextMessage(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("ack")},
                                          {QStringLiteral("id"), message.value(QStringLiteral("id"))}})
                    .toJson(QJsonDocument::Compact)));
            m_socket.flush();
        });
        QSignalSpy opened(&bench.relay.events(), &TestRelay::streamOpened);
        m_socket.open(upgrade);
        m_open = opened.wait(10'000);
    }
    bool isOpen() const { return m_open; }

private:
    QWebSocket m_socket;
    bool m_open = false;
};

// The floor under the road: the same frames, sent by the same relay thread over the loopback, to a bare
// socket that acknowledges each at once without opening it. client_ figures time it as the road's are.
void BM_RelayFrameEcho(benchmark::State& state) {
    const int frameCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        LiveCoreBench bench;
        const EchoStream echo(bench);
        if (!echo.isOpen()) {
            state.SkipWithError("the stream did not come up");
            break;
        }
        state.ResumeTiming();
        for (int index = 0; index < frameCount; ++index)
            bench.postAndAwaitAcknowledgement(index, 400);
        state.PauseTiming();
        const std::vector<double> client = bench.relay.clientMilliseconds();
        state.counters["client_p50_ms"] = percentile(client, 0.50);
        state.counters["client_p99_ms"] = percentile(client, 0.99);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RelayFrameEcho)
    ->ArgNames({"frames"})
    ->Arg(2'000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The road and its parts taken turn about, so that both meet the same machine: a busy host slows a run of
// the road by half at times, and parts measured a minute apart then give a ratio of the host's moods. Each
// frame of the road is followed by one frame of the echo floor and by three runs of each part: opening a
// sealed 4 KiB frame, verifying and parsing the road's own Stripe delivery, and a one-draft batch of a
// 100,000-sale store.
void BM_WebhookRoadBesideItsParts(benchmark::State& state) {
    const int frameCount = static_cast<int>(state.range(0));
    QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false"));
    for (auto _ : state) {
        state.PauseTiming();
        PipelineBench batches;
        const SealedFrameFixture sealed;
        LiveCoreBench bench;
        LiveCoreBench floor;
        const EchoStream echo(floor);
        if (!bench.startAndWaitUntilLive() || !echo.isOpen()) {
            state.SkipWithError("the stream did not come up");
            break;
        }
        state.ResumeTiming();
        std::vector<double> open;
        std::vector<double> verify;
        std::vector<double> batch;
        QElapsedTimer clock;
        const auto timed = [&clock](std::vector<double>& into, const auto& part) {
            clock.start();
            part();
            into.push_back(clock.nsecsElapsed() / 1e6);
        };
        for (int index = 0; index < frameCount; ++index) {
            bench.postAndAwaitAcknowledgement(index, 400);
            floor.postAndAwaitAcknowledgement(index, 400);
            const auto [body, signature] = signedCheckout(frameCount + index, 400);
            const HttpHeaders headers{{QStringLiteral("Stripe-Signature"), QString::fromLatin1(signature)}};
            StripeAdapter adapter{ReadOnlyHTTPClient(), [] { return QDateTime::currentDateTimeUtc(); }};
            for (int run = 0; run < 3; ++run) {
                timed(open, [&] {
                    const QDateTime now = QDateTime::currentDateTimeUtc();
                    const auto decoded = RelayWire::decodeFrameMessage(sealed.message, now);
                    const auto& frame = std::get<RelayWire::SealedFrame>(decoded);
                    const QByteArray plaintext =
                        RelayWire::openSealedFrame(frame.ciphertext, frame.encapsulatedKey, sealed.deviceKey);
                    benchmark::DoNotOptimize(RelayWire::frameFromSealedPlaintext(frame, plaintext, now));
                });
                timed(verify, [&] {
                    benchmark::DoNotOptimize(adapter.verifyAndParse(headers, body, signingSecret));
                });
                timed(batch, [&] {
                    benchmark::DoNotOptimize(waitForTask(batches.pipeline->ingest(
                        {batches.nextDraft()}, batches.sources[0].id, std::nullopt)));
                });
            }
        }
        state.PauseTiming();
        const double parts = percentile(open, 0.5) + percentile(verify, 0.5) + percentile(batch, 0.5);
        const double client = percentile(bench.relay.clientMilliseconds(), 0.5);
        state.counters["client_p50_ms"] = client;
        state.counters["open_us"] = percentile(open, 0.5) * 1000;
        state.counters["verify_us"] = percentile(verify, 0.5) * 1000;
        state.counters["batch_p50_ms"] = percentile(batch, 0.5);
        state.counters["parts_ms"] = parts;
        state.counters["ratio"] = client / parts;
        const double echoed = percentile(floor.relay.clientMilliseconds(), 0.5);
        state.counters["echo_p50_ms"] = echoed;
        state.counters["ratio_to_floor"] = client / (parts + echoed);
        state.ResumeTiming();
    }
    QLoggingCategory::setFilterRules(QString());
}
BENCHMARK(BM_WebhookRoadBesideItsParts)
    ->ArgNames({"frames"})
    ->Arg(1'000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A night away: range(1) webhooks of sales made range(0) days ago wait at the relay before the client
// connects; the time runs until the last of them is acknowledged (client_frames_per_s leaves out the relay's
// sealing of the backlog). The peak resident size is that of the whole process, the relay's thread with its
// send buffers included.
void BM_RelayBacklogCatchUp(benchmark::State& state) {
    const int daysAgo = static_cast<int>(state.range(0));
    const int frameCount = static_cast<int>(state.range(1));
    QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false"));
    for (auto _ : state) {
        state.PauseTiming();
        LiveCoreBench bench;
        const QString endpointID = bench.endpointID;
        bench.relay.run([&] {
            for (int index = 0; index < frameCount; ++index) {
                const auto [body, signature] = signedCheckout(index, daysAgo);
                bench.relay.relayOnItsThread().deliver(
                    endpointID, body,
                    {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                     {QStringLiteral("Stripe-Signature"), QString::fromLatin1(signature)}});
            }
        });
        const double residentBefore = statusKilobytes("VmRSS");
        resetPeakResidentSize();
        state.ResumeTiming();
        QElapsedTimer run;
        run.start();
        if (!bench.startAndWaitUntilLive()) {
            state.SkipWithError("the stream did not come up");
            break;
        }
        bench.awaitAcknowledgements(frameCount);
        const double seconds = run.nsecsElapsed() / 1e9;
        state.PauseTiming();
        state.counters["frames_per_s"] = frameCount / seconds;
        state.counters["client_frames_per_s"] = frameCount / bench.relay.secondsAfterLastSend();
        state.counters["peak_rss_growth_MB"] = (statusKilobytes("VmHWM") - residentBefore) / 1024;
        state.counters["stored"] = static_cast<double>(bench.model->store().mainContext().sales().size());
        state.ResumeTiming();
    }
    QLoggingCategory::setFilterRules(QString());
}
BENCHMARK(BM_RelayBacklogCatchUp)
    ->ArgNames({"days_ago", "frames"})
    ->Args({400, 10'000})
    ->Args({0, 10'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
