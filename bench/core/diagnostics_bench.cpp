#include "core/recentloglines.h"
#include "platform/redaction.h"
#include "platform/secretvalues.h"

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

// The same lines once the keyring has handed out the secrets of six sources, a key and a secret each, and
// the relay's token: each is looked for by value in every line. The benchmarks registered before this one
// run with none remembered, the ring's after it with these.
void BM_RedactLinesWithSecretsKnownByValue(benchmark::State& state) {
    static const bool remembered = [] {
        for (int i = 0; i < 6; ++i) {
            SecretValues::remember(QStringLiteral("rk_live_51Habcdef0123456789source%1").arg(i));
            SecretValues::remember(QStringLiteral("chosen webhook secret number %1").arg(i));
        }
        SecretValues::remember(QStringLiteral("dT0k3n_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789"));
        return true;
    }();
    Q_UNUSED(remembered);
    const QString plain = QStringLiteral("Ingested 3 new event(s)");
    const QString withSecrets = QStringLiteral(
        "Poll failed for Stripe: GET https://api.stripe.com/v1/events?limit=100&created[gt]=1700000000 "
        "with rk_live_51Habcdef0123456789 for anna@example.com, sale "
        "e0e8d6b3ecf5c7eb0f1d8f7d8a5c9e4b0b1c3f6fd1b07bbf9a1b7b2ab4b3bb03");
    const QString& line = state.range(0) == 0 ? plain : withSecrets;
    for (auto _ : state)
        benchmark::DoNotOptimize(redactedLogMessage(line));
}
BENCHMARK(BM_RedactLinesWithSecretsKnownByValue)->Arg(0)->Arg(1);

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
