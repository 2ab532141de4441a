/*
 * Sends 200 signed webhook deliveries to a test relay while no core is running, then starts a core
 * whose clock is two hours ahead and checks that it stores them once. A first core exists only to
 * register three sources and is gone before the posting begins. The second core uses the same
 * defaults and keychain, so it can take over what the relay held. Reposting some deliveries with
 * the relay's clock moved forward must add no sale and leave the tolerance message on the sources.
 */
#include "core/ingest/keychainstore.h"
#include "livecore.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/crypto/hmac.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/standardwebhooksigner.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

namespace {

using namespace std::chrono_literals;

constexpr int deliveryCount = 200;
const QByteArray stripeSecret = "whsec_away_stripe";
const QByteArray paddleSecret = "pdl_ntfset_01away_Qx9t7YwVz3";
const QByteArray dodoKey = "dodo-away-signing-key-bytes!";
// The source is registered with this prefixed Base64 form, while signing uses the raw key bytes.
const QByteArray dodoSecret = "whsec_" + dodoKey.toBase64();
const QString toleranceText = QStringLiteral("Webhook timestamp is outside the 5-minute tolerance.");

struct Delivery {
    QString endpointID;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;
};

// One paid sale of the n-th delivery, signed at `at` as its provider signs it: Stripe, Paddle and a
// Standard Webhooks provider (Dodo Payments) in turn.
Delivery signedDelivery(int n, const QDateTime& at, const QStringList& endpoints) {
    // The remainder of n picks both the endpoint and the provider, so endpoints must be in the
    // order of the switch. Delivery 4 leaves 1 and becomes a Paddle body with the id txn_away_4
    // and a total of 2004. Ids and amounts carry n, so no two deliveries are alike.
    Delivery delivery;
    delivery.endpointID = endpoints[n % 3];
    const QByteArray id = QByteArray::number(n);
    const QByteArray seconds = QByteArray::number(at.toSecsSinceEpoch());
    switch (n % 3) {
    case 0:
        delivery.body = stripeCheckoutBody(QStringLiteral("evt_away_%1").arg(n), 1'000 + n, at);
        delivery.headers.insert("Stripe-Signature", stripeSignatureHeader(stripeSecret, delivery.body, at));
        break;
    case 1:
        delivery.body =
            R"({"event_type":"transaction.completed","occurred_at":")" + at.toString(Qt::ISODate).toUtf8() +
            R"(","data":{"id":"txn_away_)" + id +
            R"(","status":"completed","currency_code":"usd","details":{"totals":{"grand_total":")" +
            QByteArray::number(2'000 + n) + R"("}}}})";
        // The HMAC covers the seconds, a colon and the exact body, so the body must be final
        // before this line and ts must be the same number that was signed.
        delivery.headers.insert("Paddle-Signature",
                                "ts=" + seconds + ";h1=" +
                                    crypto::hmacSha256(paddleSecret, seconds + ':' + delivery.body).toHex());
        break;
    default:
        delivery.body = R"({"type":"payment.succeeded","timestamp":")" + at.toString(Qt::ISODate).toUtf8() +
                        R"(","data":{"payment_id":"pay_away_)" + id + R"(","total_amount":)" +
                        QByteArray::number(3'000 + n) + R"(,"currency":"usd","charge_type":"new"}})";
        const HttpHeaders headers = standardWebhookHeaders(dodoKey, delivery.body, at.toSecsSinceEpoch());
        for (auto it = headers.begin(); it != headers.end(); ++it)
            delivery.headers.insert(it.key().toLatin1(), it.value().toLatin1());
        break;
    }
    return delivery;
}

// POSTs to the relay's ingress as the provider would.
void post(QNetworkAccessManager& network, const TestRelay& relay, const Delivery& delivery) {
    QNetworkRequest request(relay.hookURL(delivery.endpointID));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (auto it = delivery.headers.begin(); it != delivery.headers.end(); ++it)
        request.setRawHeader(it.key(), it.value());
    std::unique_ptr<QNetworkReply> reply(network.post(request, delivery.body));
    // Blocks until the reply is done, so deliveries reach the relay one after another.
    waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

// Returns false after ten seconds without a new acknowledgement; this limits each gap, not the
// whole wait. The frames are checked again after each signal, because one signal need not mean
// that the last frame is done.
bool waitUntilAcknowledged(TestRelay& relay) {
    QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
    const auto pending = [&] {
        return std::any_of(relay.frames().begin(), relay.frames().end(),
                           [](const TestRelay::Frame& frame) { return !frame.acknowledged; });
    };
    while (pending()) {
        if (!acknowledged.wait(10'000))
            return false;
    }
    return true;
}

// Deliveries that waited at the relay while this computer was away are judged at the time the relay took
// them, however late the computer's clock reads when they arrive; posting them to the relay again later is
// a replay and is refused.
TEST(AwayFromTheRelay, DeliveriesHeldForHoursAreStoredOnceAndReplaysAreRefused) {
    TemporaryHome home;
    TestRelay relay;
    QNetworkAccessManager network;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    QStringList endpoints;
    {
        // The braces end this core's life before the first delivery is posted, while the endpoint
        // ids outlive it.
        LiveCore core(defaults, keychain, relay.baseURL());
        endpoints << core.addSource(ProviderKind::stripe, stripeSecret)
                  << core.addSource(ProviderKind::paddle, paddleSecret)
                  << core.addSource(ProviderKind::dodoPayments, dodoSecret);
    }

    // The computer is away: nothing is connected while the providers deliver.
    QList<Delivery> deliveries;
    for (int n = 0; n < deliveryCount; ++n) {
        deliveries.append(signedDelivery(n, QDateTime::currentDateTimeUtc(), endpoints));
        post(network, relay, deliveries.last());
    }
    ASSERT_EQ(relay.frames().size(), deliveryCount);

    LiveCore core(defaults, keychain, relay.baseURL());
    // Set before the start, so by this clock the deliveries are already two hours old when they
    // arrive, far past the five minutes.
    core.setClockOffset(2h);
    ASSERT_TRUE(core.startAndWaitUntilLive(10'000));
    ASSERT_TRUE(waitUntilAcknowledged(relay));
    StoreContext& context = core.model().store().mainContext();
    const std::vector<SaleEvent> sales = context.sales();
    EXPECT_EQ(sales.size(), size_t(deliveryCount));
    // An equal count alone would not exclude one sale stored twice and another lost; the number of
    // distinct keys does. A sale without a dedupe key counts by its id.
    QSet<QString> keys;
    for (const SaleEvent& sale : sales)
        keys.insert(sale.dedupeKey.value_or(sale.id));
    EXPECT_EQ(keys.size(), deliveryCount);
    for (const Source& source : context.sources())
        EXPECT_NE(source.statusMessage, toleranceText) << source.providerRaw.toStdString();

    // Two hours later someone posts the same deliveries to the relay again.
    relay.setClockOffset(2h);
    // The first thirty deliveries are ten for each provider, so each of the three sources meets a
    // replay and should show the message.
    for (const Delivery& delivery : deliveries.mid(0, 30))
        post(network, relay, delivery);
    ASSERT_TRUE(waitUntilAcknowledged(relay));
    EXPECT_EQ(context.sales().size(), size_t(deliveryCount));
    for (const Source& source : context.sources())
        EXPECT_EQ(source.statusMessage, toleranceText) << source.providerRaw.toStdString();
}

} // namespace
