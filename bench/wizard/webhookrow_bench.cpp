/*
 * Times a Stripe webhook from its POST at a local test relay, through the relay's stream and the
 * store, to a changed line of text in a real Qt Quick window. LiveRow's constructor builds the
 * whole chain once, in an order its steps depend on: stored sales, started model, relay endpoint,
 * watched source, signing secret, then the window. The benchmark posts one sale at a time and runs
 * the event loop itself while it waits, so replies and signals are handled during those waits.
 */
#include "wizardcore.h"

#include "core/relay/relaysourceoperations.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/trackedapp.h"
#include "platform/uuidtext.h"
#include "support/quickitems.h"
#include "support/stripewebhook.h"
#include "support/waitfortask.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <qcorofuture.h>

#include <memory>

namespace {

// The root. prefix matters inside the row: a bare appModel there would name the row's own property
// and bind it to itself.
constexpr const char* rowWindowQML = R"qml(
import QtQuick
import Pennyloft.Design
import Pennyloft.Wizard

Window {
    id: root
    required property var appModel
    required property string sourceID
    width: 520
    height: 120
    visible: true
    color: Theme.background

    FirstEventStatusRow {
        anchors.fill: parent
        anchors.margins: 16
        appModel: root.appModel
        sourceID: root.sourceID
    }
}
)qml";

// A connect step's draft Stripe source on a live relay stream, its row on screen, and 100,000 sales of
// other sources in the store, one every 15 minutes over almost three years.
struct LiveRow {
    // Declared first, so destroyed last: the window goes before the engine, and both go before the
    // model that the QML holds as appModel.
    WizardCore core;
    // The keychain entry and the signature of each post use these same bytes; if they differed,
    // the signature would not match the stored secret.
    QByteArray secret = "whsec_bench_row";
    QString endpointID;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // Borrowed from the window's item tree, so it is valid only as long as the window lives.
    QQuickItem* detail = nullptr;

    LiveRow() {
        StoreContext& context = core.model->store().mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QStringLiteral("Tally");
        app.colorHex = QStringLiteral("#5E5CE6");
        app.platformRaw = QStringLiteral("iOS");
        app.createdAt = now;
        app.currencyCode = QStringLiteral("USD");
        context.insert(app);
        const auto source = [&](const QString& endpoint) {
            Source made;
            made.id = QUuid::createUuid();
            made.appID = app.id;
            made.providerRaw = QStringLiteral("stripe");
            made.modeRaw = QStringLiteral("webhookOnly");
            made.relayEndpointID = endpoint;
            made.keychainRef = QStringLiteral("source.") + uuidText(made.id);
            made.statusRaw = QStringLiteral("waiting");
            made.createdAt = now;
            context.insert(made);
            return made;
        };
        // These endpoint names run from dev-other-0 to dev-other-4; the watched source gets its
        // endpoint from the relay later, so it starts with no sales.
        QList<QUuid> others;
        for (int i = 0; i < 5; ++i)
            others.append(source(QStringLiteral("dev-other-%1").arg(i)).id);
        context.write([&] {
            for (int i = 0; i < 100'000; ++i) {
                SaleEvent sale;
                sale.id = QStringLiteral("sale-%1").arg(i);
                sale.appID = app.id;
                // Deals the sales out in turn, 20,000 to each source; sale 7 goes to others[2].
                sale.sourceID = others[i % 5];
                sale.providerRaw = QStringLiteral("stripe");
                sale.kindRaw = QStringLiteral("purchase");
                sale.amountMinor = 999;
                sale.currency = QStringLiteral("USD");
                sale.amountBaseMinor = 999;
                sale.baseCurrency = QStringLiteral("USD");
                sale.environmentRaw = QStringLiteral("production");
                // Sale 0 lies one minute back, and sale 99,999 lies 89,999,160 seconds back, about
                // 1,042 days.
                sale.occurredAt = now.addSecs(-60 - qint64(i) * 900);
                sale.receivedAt = sale.occurredAt;
                context.insert(sale);
            }
        });

        waitForTask(core.model->start());
        if (!WizardCore::waitUntil(
                [&] { return core.model->relayState().state == RelayConnectionState::Case::connected; }))
            qFatal("The relay stream did not connect");
        // The endpoint has to exist before the watched source is inserted, because the source row
        // carries its ID.
        endpointID =
            waitForTask(core.model->createRelayEndpoint(QStringLiteral("Tally · Stripe"))).endpointID;
        const Source watched = source(endpointID);
        // Wraps the QFuture in a QCoro task that waitForTask can take. The future is a by-value
        // parameter, so it lives in the coroutine's frame until the write has ended.
        waitForTask([](QFuture<void> stored) -> QCoro::Task<> {
            co_await stored;
        }(core.keychain.setData(secret, RelaySourceOperations::signingSecretAccount(watched.keychainRef))));

        // Qt needs the graphics API chosen before the first QQuickWindow is made. The software
        // renderer draws without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(rowWindowQML, QUrl(QStringLiteral("qrc:/bench/RowWindow.qml")));
        // Both properties are declared required, so they must be given at creation; setting them
        // afterwards would be too late and creation would fail.
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("appModel"), QVariant::fromValue<QObject*>(core.model.get())},
             {QStringLiteral("sourceID"), uuidText(watched.id)}});
        if (!made)
            qFatal("%s", qPrintable(component.errorString()));
        window.reset(qobject_cast<QQuickWindow*>(made));
        detail = visibleNamed(window->contentItem(), QStringLiteral("statusDetail")).value(0);
        // Lets the events of start-up and the first drawing run before anything is timed.
        WizardCore::spin(300);
    }

    // Posts a signed checkout of this amount to the endpoint's ingress, as Stripe does.
    QNetworkReply* post(int index, qint64 amountMinor) {
        // One moment serves both the body and the signature header, so the two agree on the time.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QByteArray body =
            stripeCheckoutBody(QStringLiteral("evt_bench_row_%1").arg(index), amountMinor, now);
        QNetworkRequest request(core.relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The signature covers the exact bytes of the body, so the same array must be posted
        // unchanged. The caller owns the reply that comes back.
        request.setRawHeader("Stripe-Signature", stripeSignatureHeader(secret, body, now));
        return core.network.post(request, body);
    }
};

// From a webhook POST at the relay's ingress to the first frame that shows the sale in the first-event row;
// each iteration's sale has an amount of its own, so that the row's line changes every time.
void webhookPostToRowOnScreen(benchmark::State& state) {
    LiveRow row;
    int index = 0;
    // Where the time goes: to the frame on the stream, to the store's announcement of the commit, and to the
    // row's new text.
    QElapsedTimer clock;
    // Sums in milliseconds over all iterations, each counted from clock.start() and divided by the
    // iteration count at the end.
    double toFrame = 0;
    double toCommit = 0;
    double toText = 0;
    QObject::connect(&row.core.relay, &TestRelay::frameSent,
                     [&] { toFrame += double(clock.nsecsElapsed()) / 1e6; });
    QObject::connect(&row.core.model->store(), &Store::changed,
                     [&] { toCommit += double(clock.nsecsElapsed()) / 1e6; });
    for (auto _ : state) {
        // Read before the post, since the change from this text is what marks the sale's arrival.
        const QString before = row.detail->property("text").toString();
        QSignalSpy swapped(row.window.get(), &QQuickWindow::frameSwapped);
        clock.start();
        std::unique_ptr<QNetworkReply> reply(row.post(index, 1'000 + index));
        ++index;
        if (!WizardCore::waitUntil([&] { return row.detail->property("text").toString() != before; }))
            qFatal("The row did not show the sale");
        toText += double(clock.nsecsElapsed()) / 1e6;
        // Frames swapped up to now may have been drawn with the old text, so only a swap after the
        // change ends the measurement.
        swapped.clear();
        if (!WizardCore::waitUntil([&] { return !swapped.isEmpty(); }))
            qFatal("No frame showed the sale");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Deleting a running reply would abort it, so it gets time to finish before the unique_ptr
        // lets go. The short spin after it drains late events, which would otherwise be counted on
        // the next iteration's clock.
        WizardCore::waitUntil([&] { return reply->isFinished(); });
        WizardCore::spin(50);
        state.ResumeTiming();
    }
    // The three means share one starting point, so they are cumulative and not stages: if the
    // frame came at 2 ms and the commit at 5 ms, the store's part took 3 ms.
    state.counters["toStreamFrame_ms"] = toFrame / double(state.iterations());
    state.counters["toStoreCommit_ms"] = toCommit / double(state.iterations());
    state.counters["toRowText_ms"] = toText / double(state.iterations());
}
// Manual time makes SetIterationTime the reported figure, so the settling after each frame is left
// out. Twenty iterations post amounts from 1,000 to 1,019.
BENCHMARK(webhookPostToRowOnScreen)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
