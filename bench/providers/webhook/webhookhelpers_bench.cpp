/*
 * Times three steps of the webhook and provider code: checking a signed delivery, parsing one and
 * reading its amounts and date, and checking outgoing requests against a read-only client's rules.
 * The first two share one generated JSON body and report throughput against its size. Inputs are
 * built before each timing loop, so only the calls inside it count.
 */
#include "platform/crypto/hmac.h"
#include "providers/http/readonlyhttpclient.h"
#include "providers/webhook/jsonvalue.h"
#include "providers/webhook/webhookhelpers.h"

#include <benchmark/benchmark.h>

namespace {

// A delivery of about 4 KB, the size of a typical provider event.
QByteArray deliveryBody() {
    QByteArray items;
    for (int i = 0; i < 40; ++i) {
        // The comma goes before every item except the first, so the array has no trailing comma
        // and stays valid JSON.
        if (i > 0)
            items += ',';
        items += R"({"id":"li_)" + QByteArray::number(i) + R"(","amount":"19.99","currency":"usd","qty":1})";
    }
    return R"({"type":"order.paid","data":{"id":"ord_1","created_at":"2026-03-01T12:30:00.250Z","items":[)" +
           items + "]}}";
}

void BM_VerifyStandardWebhook(benchmark::State& state) {
    const QByteArray body = deliveryBody();
    const QByteArray key = signingKeyBytes("whsec_MfKQ9r8GKYqrTwjUPD8ILPZIo2LaLaSw");
    const QString timestamp = QStringLiteral("1614265330");
    // The signature covers id, timestamp and body joined by dots. The id and timestamp must match
    // the headers below, or the code would belong to another message.
    const QByteArray code = crypto::hmacSha256(key, "msg_1." + timestamp.toUtf8() + '.' + body);
    const HttpHeaders headers{{"webhook-id", "msg_1"},
                              {"webhook-timestamp", timestamp},
                              {"webhook-signature", "v1," + QString::fromLatin1(code.toBase64())}};
    // The clock is fixed at the signed timestamp, so the delivery's age is zero on whatever day
    // the benchmark runs.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1614265330, Qt::UTC);
    for (auto _ : state)
        verifyStandardWebhook(headers, body, key, now, 300);
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_VerifyStandardWebhook);

void BM_ParseAndReadDelivery(benchmark::State& state) {
    const QByteArray body = deliveryBody();
    for (auto _ : state) {
        // Parsing sits inside the loop, so each pass pays for the parse as well as the reads.
        const auto json = JSONValue::parse(body);
        const JSONValue data = (*json)["data"];
        qint64 total = 0;
        for (const JSONValue& item : data["items"].array())
            total += decimalToMinorUnits(item["amount"].string(), u"USD").value_or(0);
        // Without a use of the sum the compiler could drop the additions that lead to it.
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(JSONValue::date(data["created_at"].string()));
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseAndReadDelivery);

void BM_ValidateRequest(benchmark::State& state) {
    const ReadOnlyHTTPClient client({ReadOnlyPOSTRule::googleOAuthToken()});
    HttpRequest get;
    get.url = QUrl("https://api.stripe.com/v1/events?limit=100&types[]=invoice.paid");
    HttpRequest token;
    token.method = QStringLiteral("POST");
    token.url = QUrl("https://oauth2.googleapis.com/token");
    token.body = "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion="
                 "eyJhbGciOiJSUzI1NiJ9.e30.sig";
    for (auto _ : state) {
        client.validateRequest(get);
        client.validateRequest(token);
    }
}
BENCHMARK(BM_ValidateRequest);

} // namespace
