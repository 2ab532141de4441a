/*
 * Times the Paddle adapter on two paths: a signed webhook delivery, and a page of transactions as
 * the API lists them. Both use the same transaction shape, so the second shows the cost of making
 * drafts without the signature check and the JSON parse.
 */
#include "providers/paddle/paddleadapter.h"

#include "platform/crypto/hmac.h"

#include <benchmark/benchmark.h>

namespace {

// Used both for the signed timestamp and for the adapter's clock. The delivery is thus zero
// seconds old whenever the benchmark runs.
constexpr qint64 nowSeconds = 1767225600;

// Just the id depends on the index. nlohmann reads a braced list of string-led pairs as an object
// and other lists as arrays, so the extra braces around the product make `line_items` an array of
// one object; without them it would be an object.
nlohmann::json transaction(int index) {
    return {{"id", "txn_" + std::to_string(index)},
            {"status", "completed"},
            {"origin", "subscription_recurring"},
            {"subscription_id", "sub_1"},
            {"currency_code", "USD"},
            {"billed_at", "2025-12-31T23:00:00.123456Z"},
            {"details",
             {{"totals", {{"grand_total", "1999"}}}, {"line_items", {{{"product", {{"name", "Pro"}}}}}}}}};
}

// One signed "transaction.completed" delivery: the HMAC check, the JSON parse and the draft.
void BM_PaddleVerifyAndParse(benchmark::State& state) {
    const QByteArray secret = "pdl_ntfset_01jfk4ab2c_Qx9t7YwVz3";
    const QByteArray body = QByteArray::fromStdString(nlohmann::json{
        {"event_type", "transaction.completed"},
        {"occurred_at", "2025-12-31T23:00:00Z"},
        {"data", transaction(1)}}.dump());
    // The same text goes into the header and, joined to the body by a colon, into the HMAC. If
    // either changes after signing, the signature no longer matches.
    const QByteArray ts = QByteArray::number(nowSeconds);
    const HttpHeaders headers{
        {"Paddle-Signature", "ts=" + ts + ";h1=" + crypto::hmacSha256(secret, ts + ':' + body).toHex()}};
    const PaddleAdapter adapter(ReadOnlyHTTPClient(),
                                [] { return QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC); });
    for (auto _ : state)
        benchmark::DoNotOptimize(adapter.verifyAndParse(headers, body, secret));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_PaddleVerifyAndParse)->Unit(benchmark::kMicrosecond);

// The drafts of one full API page of 100 transactions, already parsed.
void BM_PaddleTransactionPage(benchmark::State& state) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < PaddleAdapter::pageSize; ++i)
        data.push_back(transaction(i));
    // Converted to a JSONValue here, so the loop times reading the members but not building the
    // document.
    const JSONValue page(nlohmann::json{{"data", data}});
    const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC);
    for (auto _ : state) {
        // A new list per iteration, so its growth is timed along with the drafts.
        QList<SaleEventDraft> drafts;
        for (const JSONValue& element : page["data"].array())
            drafts.append(PaddleAdapter::transactionDraft(element, SaleEnvironment::production, now));
        benchmark::DoNotOptimize(drafts);
    }
    // One item is one transaction, not one page, so the rate compares with single deliveries.
    state.SetItemsProcessed(state.iterations() * PaddleAdapter::pageSize);
}
BENCHMARK(BM_PaddleTransactionPage)->Unit(benchmark::kMicrosecond);

} // namespace
