/*
 * Times signed webhook deliveries through five adapters: Creem, Razorpay, Polar, Dodo Payments and
 * Whop. Each benchmark builds a padded body, signs it in its provider's way and hands both to one
 * shared runner. The runner first makes sure that the delivery gives exactly one draft and then
 * times the same call, so a body or signature that no longer fits can't pass for a fast result.
 */
#include "platform/crypto/hmac.h"
#include "providers/creem/creemadapter.h"
#include "providers/dodopayments/dodopaymentsadapter.h"
#include "providers/polar/polaradapter.h"
#include "providers/razorpay/razorpayadapter.h"
#include "providers/whop/whopadapter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 signedAt = 1767225600;

// Passed as the clock to the adapters that take one, so their signed timestamps are zero seconds
// old.
QDateTime signingTime() {
    return QDateTime::fromSecsSinceEpoch(signedAt, Qt::UTC);
}

// Padding of about the size real deliveries carry in metadata and line items.
QByteArray padding() {
    // The number keeps the member names distinct: meta_0 to meta_26, 1,529 bytes in total. Each
    // entry ends in a comma, so the text must be followed by another member. The bodies put it
    // ahead of the fields that matter, so a reader has to get past it first.
    QByteArray text;
    for (int i = 0; text.size() < 1500; ++i)
        text += R"("meta_)" + QByteArray::number(i) + R"(":"a value of a typical length, nothing to read",)";
    return text;
}

// Signs id, timestamp and body joined by dots, and sends the MAC as Base64 after "v1,". `key` is
// the raw HMAC key, which is not always the secret text that the adapter receives. The id and
// timestamp in the headers must be the ones that were signed.
HttpHeaders standardHeaders(const QByteArray& key, const QByteArray& body) {
    const QByteArray id = "msg_bench";
    const QByteArray t = QByteArray::number(signedAt);
    const QByteArray mac = crypto::hmacSha256(key, id + '.' + t + '.' + body).toBase64();
    return {{"webhook-id", id}, {"webhook-timestamp", t}, {"webhook-signature", "v1," + mac}};
}

void run(benchmark::State& state, const ProviderAdapter& adapter, const HttpHeaders& headers,
         const QByteArray& body, const QByteArray& secret) {
    // Checked once outside the timing. After SkipWithError the loop below doesn't run, and the
    // benchmark is reported as failed with this message.
    if (adapter.verifyAndParse(headers, body, secret).size() != 1)
        state.SkipWithError("delivery not parsed into one draft");
    for (auto _ : state)
        benchmark::DoNotOptimize(adapter.verifyAndParse(headers, body, secret));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The signature is the hex HMAC of the body alone. No timestamp is signed, so the adapter is built
// without a clock.
void BM_CreemVerifyAndParse(benchmark::State& state) {
    const QByteArray body =
        R"({"eventType":"checkout.completed","created_at":1767225000000,"object":{)" + padding() +
        R"("id":"ch_1","mode":"prod","customer":{"country":"de","email":"ann@example.com"},)"
        R"("product":{"name":"Pro"},"order":{"id":"ord_1","status":"paid",)"
        R"("transaction":"tran_1","currency":"eur","amount_paid":990}}})";
    const QByteArray secret = "creem_whsec_bench";
    run(state, CreemAdapter(), {{"creem-signature", crypto::hmacSha256(secret, body).toHex()}}, body, secret);
}
BENCHMARK(BM_CreemVerifyAndParse);

// Signed like Creem's, over the body alone and in hex, but under another header. The payment sits
// three objects deep, and the padding is inside that innermost entity.
void BM_RazorpayVerifyAndParse(benchmark::State& state) {
    const QByteArray body = R"({"event":"payment.captured","created_at":1767225000,"payload":{"payment":)"
                            R"({"entity":{)" +
                            padding() +
                            R"("id":"pay_1","amount":49900,"currency":"inr","invoice_id":null,)"
                            R"("email":"asha@example.com","description":"Pro plan"}}}})";
    const QByteArray secret = "rzp_bench_secret";
    run(state, RazorpayAdapter(), {{"X-Razorpay-Signature", crypto::hmacSha256(secret, body).toHex()}}, body,
        secret);
}
BENCHMARK(BM_RazorpayVerifyAndParse);

// Shared by both Polar runs. It is built during static initialisation, before main, which works
// because padding() depends on no other global object.
const QByteArray orderPaid =
    R"({"type":"order.paid","timestamp":"2026-01-01T00:00:00Z","data":{)" + padding() +
    R"("id":"o1","paid":true,"total_amount":2500,"currency":"usd","billing_reason":"subscription_create",)"
    R"("billing_address":{"country":"de"},"product":{"name":"Pro"},"customer":{"email":"jane@example.com"},)"
    R"("created_at":"2025-12-31T23:50:00Z"}})";

// range(0): 0 signs with the decoded key (one check), 1 with the secret's text (the second check).
void BM_PolarVerifyAndParse(benchmark::State& state) {
    // The adapter gets the same secret text in both runs; just the key behind the header's MAC
    // changes. It is either these bytes or the whole text, with the prefix and the Base64 left as
    // they are.
    const QByteArray key = "polar-bench-key-0123456789ab";
    const QByteArray secret = "whsec_" + key.toBase64();
    run(state, PolarAdapter(ReadOnlyHTTPClient(), signingTime),
        standardHeaders(state.range(0) == 0 ? key : secret, orderPaid), orderPaid, secret);
}
BENCHMARK(BM_PolarVerifyAndParse)->Arg(0)->Arg(1);

void BM_DodoPaymentsVerifyAndParse(benchmark::State& state) {
    // The delivery is signed with these bytes, while the adapter gets them as Base64 behind
    // "whsec_". The MACs agree only if the adapter decodes the secret first.
    const QByteArray key = "dodo-bench-key-0123456789ab";
    const QByteArray body =
        R"({"type":"payment.succeeded","timestamp":"2026-01-01T00:00:00Z","data":{)" + padding() +
        R"("payment_id":"pay_1","total_amount":1999,"currency":"usd","charge_type":"new",)"
        R"("billing":{"country":"in"},"product_cart":[{"name":"Pro"}],)"
        R"("customer":{"email":"raj@example.com"},"created_at":"2025-12-31T11:00:00Z"}})";
    run(state, DodoPaymentsAdapter(signingTime), standardHeaders(key, body), body, "whsec_" + key.toBase64());
}
BENCHMARK(BM_DodoPaymentsVerifyAndParse);

// Here the secret's text is itself the HMAC key, with no prefix and no Base64. The total is a
// decimal string, "12.50", where the other bodies give whole numbers such as 1999.
void BM_WhopVerifyAndParse(benchmark::State& state) {
    const QByteArray secret = "ws_whop_bench_secret_text";
    const QByteArray body =
        R"({"type":"payment.succeeded","timestamp":"2026-01-01T00:00:00Z","data":{)" + padding() +
        R"("id":"pay_1","currency":"usd","total":{"amount":"12.50"},)"
        R"("billing_reason":"subscription_create","line_items":[{"product_title":"Pro"}],)"
        R"("paid_at":"2025-12-31T11:00:00Z"}})";
    run(state, WhopAdapter(signingTime), standardHeaders(secret, body), body, secret);
}
BENCHMARK(BM_WhopVerifyAndParse);

} // namespace
