#include "core/recentloglines.h"
#include "platform/redaction.h"

#include <benchmark/benchmark.h>

namespace {

// Every line the application logs pays for this on the thread that logs it.
void BM_RedactPlainLine(benchmark::State& state) {
    const QString line = QStringLiteral("Ingested 3 new event(s)");
    for (auto _ : state)
        benchmark::DoNotOptimize(redactedLogMessage(line));
}
BENCHMARK(BM_RedactPlainLine);

void BM_RedactLineWithSecrets(benchmark::State& state) {
    const QString line = QStringLiteral(
        "Poll failed for Stripe: GET https://api.stripe.com/v1/events?limit=100&created[gt]=1700000000 "
        "with rk_live_51Habcdef0123456789 for anna@example.com, sale "
        "e0e8d6b3ecf5c7eb0f1d8f7d8a5c9e4b0b1c3f6fd1b07bbf9a1b7b2ab4b3bb03");
    for (auto _ : state)
        benchmark::DoNotOptimize(redactedLogMessage(line));
}
BENCHMARK(BM_RedactLineWithSecrets);

// A full ring turned into the report's 200 lines.
void BM_RecentLogLinesFromFullRing(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Log::Entry> entries;
    for (int i = 0; i < Log::ringCapacity; ++i)
        entries.append(
            Log::Entry{now.addSecs(i - Log::ringCapacity), QtInfoMsg, QStringLiteral("relay"),
                       QStringLiteral("Relay disconnected: the remote host closed the connection")});
    const QDateTime since = now.addSecs(-24 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(recentLogLines(entries, since, 200));
}
BENCHMARK(BM_RecentLogLinesFromFullRing);

} // namespace
