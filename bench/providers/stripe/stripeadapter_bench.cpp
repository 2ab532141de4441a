#include "platform/crypto/hmac.h"
#include "providers/stripe/stripeadapter.h"
#include "providers/stripe/stripesignature.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 signedAt = 1767225600;

// A paid invoice event padded with invoice lines to about the wanted size, as Stripe sends larger
// invoices.
QByteArray invoiceEvent(qsizetype wantedBytes) {
    QByteArray lines;
    for (int i = 0; lines.size() < wantedBytes - 600; ++i) {
        if (i > 0)
            lines += ',';
        lines +=
            R"({"id":"il_)" + QByteArray::number(i) +
            R"(","object":"line_item","amount":900,"currency":"usd","description":"1 × Pro at $9.00 a month",)"
            R"("price":{"id":"price_1","nickname":"Pro monthly"}})";
    }
    return R"({"id":"evt_1","object":"event","type":"invoice.paid","created":1767225000,"livemode":true,)"
           R"("data":{"object":{"id":"in_1","object":"invoice","amount_paid":900,"currency":"usd",)"
           R"("billing_reason":"subscription_cycle","payment_intent":"pi_1","customer_email":"ann@example.com",)"
           R"("customer_address":{"country":"fr"},"lines":{"object":"list","data":[)" +
           lines + "]}}}}";
}

// A signed delivery of about the wanted size, and the adapter's clock at its signing time.
struct Delivery {
    explicit Delivery(qsizetype wantedBytes)
        : body(invoiceEvent(wantedBytes)) {
        const QByteArray t = QByteArray::number(signedAt);
        signature = "t=" + t + ",v1=" + crypto::hmacSha256(secret, t + '.' + body).toHex();
    }

    const QByteArray secret = "whsec_test_5ZyUQWcA3lmdqw9Vj1Xf";
    const QDateTime now = QDateTime::fromSecsSinceEpoch(signedAt, Qt::UTC);
    QByteArray body;
    QString signature;
    StripeAdapter adapter{ReadOnlyHTTPClient(), [now = now] { return now; }};

    void count(benchmark::State& state) const {
        state.SetItemsProcessed(state.iterations());
        state.SetBytesProcessed(state.iterations() * body.size());
    }
};

void BM_StripeVerifyAndParse(benchmark::State& state) {
    const Delivery delivery(state.range(0));
    const HttpHeaders headers{{"Stripe-Signature", delivery.signature}};
    for (auto _ : state)
        benchmark::DoNotOptimize(delivery.adapter.verifyAndParse(headers, delivery.body, delivery.secret));
    delivery.count(state);
}
BENCHMARK(BM_StripeVerifyAndParse)->Arg(2 * 1024)->Arg(20 * 1024);

// The same delivery read as a whole document, as it was before the adapter selected its members: the
// figure to hold the selection against under the same load.
void BM_StripeVerifyAndParseWholeDocument(benchmark::State& state) {
    const Delivery delivery(state.range(0));
    for (auto _ : state) {
        verifyStripeSignature(delivery.signature, delivery.body, delivery.secret,
                              StripeAdapter::signatureTolerance, delivery.now);
        benchmark::DoNotOptimize(delivery.adapter.parseEvent(*JSONValue::parse(delivery.body)));
    }
    delivery.count(state);
}
BENCHMARK(BM_StripeVerifyAndParseWholeDocument)->Arg(2 * 1024)->Arg(20 * 1024);

// The signature check alone: the part of a delivery that no reader can save, as it covers every byte.
void BM_StripeSignatureCheck(benchmark::State& state) {
    const Delivery delivery(state.range(0));
    for (auto _ : state)
        verifyStripeSignature(delivery.signature, delivery.body, delivery.secret,
                              StripeAdapter::signatureTolerance, delivery.now);
    delivery.count(state);
}
BENCHMARK(BM_StripeSignatureCheck)->Arg(2 * 1024)->Arg(20 * 1024);

} // namespace
