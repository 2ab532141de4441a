/*
 * Times the App Store adapter on one renewal notification, from the request body to the parsed
 * result. A test certificate chain signs the transaction, the signed text goes into a
 * notification, and that is signed in turn and wrapped as the body. The verifier is built with the
 * same chain's root, which is what lets both signatures be checked.
 */
#include "providers/appstore/appstoreadapter.h"

#include "support/testapplechain.h"

#include <benchmark/benchmark.h>

namespace {

// One renewal with its signed transaction: two chains and two JWS signatures to check per delivery.
void verifyAndParseRenewal(benchmark::State& state) {
    const TestAppleChain chain;
    const AppStoreAdapter adapter(AppleJWSVerifier(chain.rootDER()));
    // Milliseconds from the real clock, as the adapter is handed no clock of its own here.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const nlohmann::json transaction = {{"currency", "EUR"},
                                        {"price", 4990},
                                        {"originalTransactionId", "1000"},
                                        {"transactionId", "2000"},
                                        {"purchaseDate", now},
                                        {"storefront", "DEU"},
                                        {"productId", "com.example.pro.monthly"},
                                        {"environment", "Production"}};
    // The transaction has to be signed first, because its signed text is part of what the outer
    // signature covers.
    const nlohmann::json notification = {
        {"notificationType", "DID_RENEW"},
        {"notificationUUID", "6f3c-uuid"},
        {"signedDate", now},
        {"data",
         {{"environment", "Production"}, {"signedTransactionInfo", chain.sign(transaction).toStdString()}}}};
    const QByteArray body = QByteArray::fromStdString(
        nlohmann::json{{"signedPayload", chain.sign(notification).toStdString()}}.dump());
    const HttpHeaders headers;
    for (auto _ : state)
        benchmark::DoNotOptimize(adapter.verifyAndParse(headers, body, std::nullopt));
    // One item is one delivery, so the rate reads as deliveries per second.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(verifyAndParseRenewal)->Unit(benchmark::kMicrosecond);
