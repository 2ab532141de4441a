/*
 * Times the formatting of money amounts and the masking of an already formatted one. Formatting
 * cycles through a prepared mix of currencies, amounts and options, after one untimed pass over
 * the whole mix.
 */
#include "shared/widget/money.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Sample {
    Money money;
    Money::FormatOptions options;
};

// A spread of table and non-table currencies across every precision rule.
std::vector<Sample> samples() {
    std::vector<Sample> list;
    const char* codes[] = {"USD", "EUR", "JPY", "CHF", "RON", "KWD", "GBP", "INR", "BRL", "SEK"};
    const qint64 amounts[] = {0, 99, 1999, 100000, 123456, -4550, 987654321};
    // Ten currencies, seven amounts and four option sets give 280 samples.
    for (const char* code : codes) {
        for (qint64 amount : amounts) {
            list.push_back({Money{amount, code}, {}});
            list.push_back({Money{amount, code}, {.showSign = true}});
            list.push_back({Money{amount, code}, {.compact = true}});
            list.push_back({Money{amount, code}, {.wholeAbove = 100}});
        }
    }
    return list;
}

void formattedWithCachedFormatters(benchmark::State& state) {
    const std::vector<Sample> list = samples();
    for (const Sample& s : list)
        benchmark::DoNotOptimize(s.money.formatted(s.options)); // fill the per-thread cache
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps at the end of the list, so pass 280 takes sample 0 again and a long run
        // weighs the samples almost evenly.
        const Sample& s = list[i++ % list.size()];
        benchmark::DoNotOptimize(s.money.formatted(s.options));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(formattedWithCachedFormatters);

void maskedFormattedAmount(benchmark::State& state) {
    // Formatted once up front, so the loop times the masking alone.
    const QString text = Money{123456, "USD"}.formatted();
    for (auto _ : state)
        benchmark::DoNotOptimize(maskedAmount(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(maskedFormattedAmount);

} // namespace
