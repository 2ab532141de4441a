#include "core/ingest/pipelinebench.h"

#include "support/waitfortask.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

PipelineBench& bench() {
    static PipelineBench instance;
    return instance;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// One webhook delivery: a batch of one new sale, through the worker thread and back.
void BM_OneDraftBatch(benchmark::State& state) {
    PipelineBench& b = bench();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto stored = waitForTask(b.pipeline->ingest({b.nextDraft()}, b.sources[0].id, std::nullopt));
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(stored);
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}
BENCHMARK(BM_OneDraftBatch)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 90-day backfill of one source: 20,000 new sales in one batch.
void BM_BackfillBatch(benchmark::State& state) {
    PipelineBench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        QList<SaleEventDraft> drafts;
        for (int i = 0; i < 20'000; ++i)
            drafts.append(b.nextDraft());
        state.ResumeTiming();
        const auto stored = waitForTask(b.pipeline->ingest(std::move(drafts), b.sources[1].id, std::nullopt));
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(BM_BackfillBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
