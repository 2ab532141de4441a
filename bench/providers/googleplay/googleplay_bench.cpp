/*
 * Times two pieces of Google Play work: signing a service account's assertion, and verifying and
 * parsing one push notification. Keys, headers and bodies are prepared before each loop, so the
 * figures cover just the repeated call.
 */
#include "providers/googleplay/googleplayadapter.h"
#include "providers/googleplay/googleserviceaccount.h"

#include "support/testrsakey.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Signing is what a token fetch costs on this side: the key is parsed anew for every assertion.
void BM_SignAssertion(benchmark::State& state) {
    const TestRsaKey key;
    const GoogleServiceAccount account(TestRsaKey::serviceAccountJSON("play@example.iam", key.pkcs8PEM()));
    // This is 2026-01-01T00:00:00Z. A fixed time gives each iteration the same input to sign.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());
    for (auto _ : state) {
        benchmark::DoNotOptimize(account.signedAssertion(GoogleServiceAccount::androidPublisherScope(), now));
    }
}
BENCHMARK(BM_SignAssertion)->Unit(benchmark::kMicrosecond);

void BM_VerifyAndParsePush(benchmark::State& state) {
    // The inner notification must be complete before the body is built, since the push carries it
    // as Base64 text in `data`.
    const QByteArray notification = R"({"version":"1.0","packageName":"com.example.app",)"
                                    R"("eventTimeMillis":"1767225600123","subscriptionNotification":)"
                                    R"({"version":"1.0","notificationType":2,"purchaseToken":")" +
                                    QByteArray(160, 'a') + R"(","subscriptionId":"pro_monthly"}})";
    const QByteArray body = R"({"message":{"data":")" + notification.toBase64() +
                            R"(","messageId":"1234567890","publishTime":"2026-01-01T00:00:00Z"},)"
                            R"("subscription":"projects/p/subscriptions/s"})";
    const HttpHeaders headers{{"x-kestrel-query", "token=3f1c9b2e7a5d4c8f9e0a1b2c3d4e5f60"}};
    // Ends in a line break that the token in the query header lacks, so the two are equal only
    // once it is stripped.
    const QByteArray secret = "3f7c0a28ed0e24ecf257c4d611ea7250\n";
    const GooglePlayAdapter adapter(ReadOnlyHTTPClient(), [] { return QDateTime::currentDateTimeUtc(); });
    for (auto _ : state) {
        benchmark::DoNotOptimize(adapter.verifyAndParse(headers, body, secret));
    }
    // Counts the bytes of the outer body, where Base64 takes four characters for three bytes of
    // the notification.
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_VerifyAndParsePush);

} // namespace
