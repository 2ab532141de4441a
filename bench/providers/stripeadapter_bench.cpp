/*
 * Times the Stripe adapter on a signed invoice event of about 2 KiB and of about 20 KiB. The two
 * sizes help tell the fixed cost of a delivery from the part that grows with its bytes.
 */
#include "platform/crypto/hmac.h"
#include "providers/stripeadapter.h"

#include <benchmark/benchmark.h>

namespace {

// Serves as signing time and as the adapter's clock, so the signature's age is zero in each run.
constexpr qint64 signedAt = 1767225600;

// A paid invoice event padded with invoice lines to about the wanted size, as Stripe sends larger
// invoices.
QByteArray invoiceEvent(qsizetype wantedBytes) {
    QByteArray lines;
    // Stops 600 bytes short to leave room for the event around the lines, so the size is near the
    // wanted one but not exact. For 2,048 bytes, lines are added until they reach 1,448; for 600
    // or fewer the list stays empty, which is still valid JSON.
    for (int i = 0; lines.size() < wantedBytes - 600; ++i) {
        // The comma goes before each line but the first, as JSON allows none after the last.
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

void BM_StripeVerifyAndParse(benchmark::State& state) {
    const QByteArray body = invoiceEvent(state.range(0));
    const QByteArray secret = "whsec_test_5ZyUQWcA3lmdqw9Vj1Xf";
    const QByteArray t = QByteArray::number(signedAt);
    // The HMAC covers the timestamp, a dot and the body, so `t` must be the same text in both
    // places.
    const HttpHeaders headers{
        {"Stripe-Signature", "t=" + t + ",v1=" + crypto::hmacSha256(secret, t + '.' + body).toHex()}};
    const StripeAdapter adapter(ReadOnlyHTTPClient(),
                                [] { return QDateTime::fromSecsSinceEpoch(signedAt, Qt::UTC); });
    for (auto _ : state)
        benchmark::DoNotOptimize(adapter.verifyAndParse(headers, body, secret));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_StripeVerifyAndParse)->Arg(2 * 1024)->Arg(20 * 1024);

} // namespace
