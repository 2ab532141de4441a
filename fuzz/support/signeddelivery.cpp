#include "fuzz/support/signeddelivery.h"

#include "model/saleeventdraft.h"
#include "platform/crypto/hmac.h"
#include "platform/userfacingerror.h"
#include "providers/appstore/appstoreadapter.h"
#include "providers/makeadapter.h"
#include "providers/webhook/webhookhelpers.h"
#include "support/testapplechain.h"

#include <QByteArray>

#include <array>
#include <cstdlib>

namespace {

// Base64 after the prefix, so the Standard Webhooks readers decode it as the real ones do.
const QByteArray secret = "whsec_ZnV6emluZy1zaWduaW5nLWtleS0wMTIzNDU2Nzg5";
const QByteArray timestamp = "1700000000";
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'010, Qt::UTC);

constexpr std::array shopifyTopics = {"orders/paid", "orders/cancelled", "refunds/create", "disputes/create",
                                      "app/uninstalled"};
constexpr std::array lemonSqueezyEvents = {"order_created",
                                           "order_refunded",
                                           "subscription_created",
                                           "subscription_payment_success",
                                           "subscription_payment_refunded",
                                           "subscription_cancelled",
                                           "dispute_created"};
constexpr std::array environments = {"", "env=test", "env=sandbox", "env=live"};

QByteArray standardSignature(const QByteArray& key, const QByteArray& body) {
    return "v1," + crypto::hmacSha256(key, {"msg_fuzz", ".", timestamp, ".", body}).toBase64();
}

void signStandardWebhook(HttpHeaders& headers, const QByteArray& key, const QByteArray& body) {
    headers.insert(QStringLiteral("webhook-id"), QStringLiteral("msg_fuzz"));
    headers.insert(QStringLiteral("webhook-timestamp"), QString::fromLatin1(timestamp));
    headers.insert(QStringLiteral("webhook-signature"), QString::fromLatin1(standardSignature(key, body)));
}

QString hexSignature(const QByteArray& body) {
    return QString::fromLatin1(crypto::hmacSha256(secretBytes(secret), body).toHex());
}

// An App Store delivery: the fuzzed bytes are the notification payload, and a string or object at
// data.signedTransactionInfo is signed by the same test chain, so the inner reader runs too.
QByteArray appStoreBody(const QByteArray& payloadBytes) {
    const TestAppleChain& chain = TestAppleChain::shared();
    nlohmann::json payload = nlohmann::json::parse(payloadBytes.begin(), payloadBytes.end(), nullptr, false);
    QString signedPayload;
    if (payload.is_object() && payload.contains("data") && payload["data"].is_object()) {
        auto& data = payload["data"];
        for (const char* member : {"signedTransactionInfo", "signedRenewalInfo"}) {
            if (data.contains(member) && data[member].is_object())
                data[member] = chain.sign(data[member]).toStdString();
        }
        signedPayload = chain.sign(payload);
    } else {
        signedPayload = chain.sign(chain.header(), payloadBytes);
    }
    return QByteArray::fromStdString(nlohmann::json{{"signedPayload", signedPayload.toStdString()}}.dump());
}

void checkDraft(const SaleEventDraft& draft) {
    // A draft the pipeline would store must come back from the JSON form the diagnostics and relay use.
    if (!draftFromJson(toJson(draft)))
        std::abort();
}

} // namespace

int fuzzSignedDelivery(ProviderKind kind, const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const quint8 variation = data[0];
    QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    HttpHeaders headers;
    QString query = QString::fromLatin1(environments[variation & 3]);

    switch (kind) {
    case ProviderKind::stripe:
        headers.insert(QStringLiteral("Stripe-Signature"),
                       QString::fromLatin1("t=" + timestamp + ",v1=" +
                                           crypto::hmacSha256(secret, {timestamp, ".", body}).toHex()));
        break;
    case ProviderKind::paddle:
        headers.insert(QStringLiteral("Paddle-Signature"),
                       QString::fromLatin1(
                           "ts=" + timestamp +
                           ";h1=" + crypto::hmacSha256(secretBytes(secret), {timestamp, ":", body}).toHex()));
        break;
    case ProviderKind::polar:
    case ProviderKind::dodoPayments:
        signStandardWebhook(headers, signingKeyBytes(secret), body);
        break;
    case ProviderKind::whop:
        signStandardWebhook(headers, secretBytes(secret), body);
        break;
    case ProviderKind::creem:
        headers.insert(QStringLiteral("creem-signature"), hexSignature(body));
        break;
    case ProviderKind::razorpay:
        headers.insert(QStringLiteral("X-Razorpay-Signature"), hexSignature(body));
        break;
    case ProviderKind::lemonSqueezy:
        headers.insert(QStringLiteral("X-Signature"), hexSignature(body));
        if (variation & 4)
            headers.insert(
                QStringLiteral("X-Event-Name"),
                QString::fromLatin1(lemonSqueezyEvents[(variation >> 3) % lemonSqueezyEvents.size()]));
        break;
    case ProviderKind::shopify:
        headers.insert(QStringLiteral("X-Shopify-Hmac-Sha256"),
                       QString::fromLatin1(crypto::hmacSha256(secretBytes(secret), body).toBase64()));
        headers.insert(QStringLiteral("X-Shopify-Topic"),
                       QString::fromLatin1(shopifyTopics[(variation >> 3) % shopifyTopics.size()]));
        break;
    case ProviderKind::revenueCat:
        if (variation & 4)
            headers.insert(
                QStringLiteral("X-RevenueCat-Webhook-Signature"),
                QString::fromLatin1("t=" + timestamp + ",v1=" +
                                    crypto::hmacSha256(secretBytes(secret), {timestamp, ".", body}).toHex()));
        else
            headers.insert(QStringLiteral("Authorization"),
                           QString::fromLatin1((variation & 8 ? "Bearer " : "") + secretBytes(secret)));
        break;
    case ProviderKind::googlePlay:
        query = QStringLiteral("token=") + QString::fromLatin1(secretBytes(secret)) +
                (query.isEmpty() ? QString() : QStringLiteral("&") + query);
        // Usually the fuzzed bytes are the notification inside a Pub/Sub push; sometimes the push itself.
        if (!(variation & 4))
            body = QByteArray::fromStdString(nlohmann::json{
                {"message", {{"data", body.toBase64().toStdString()}, {"messageId", "1"}}},
                {"subscription",
                 "projects/p/subscriptions/s"}}.dump());
        break;
    case ProviderKind::appStore:
        body = appStoreBody(body);
        break;
    }
    if (!query.isEmpty())
        headers.insert(QStringLiteral("x-kestrel-query"), query);

    std::unique_ptr<ProviderAdapter> adapter;
    if (kind == ProviderKind::appStore)
        adapter = std::make_unique<AppStoreAdapter>(AppleJWSVerifier(TestAppleChain::shared().rootDER()));
    else
        adapter = makeAdapter(kind, AdapterContext{.now = [] { return now; }});
    try {
        for (const SaleEventDraft& draft : adapter->verifyAndParse(headers, body, secret))
            checkDraft(draft);
    } catch (const UserFacingError&) {
    }
    return 0;
}
