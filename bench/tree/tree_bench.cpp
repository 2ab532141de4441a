// The My Tree screen's work outside drawing: reading its input from a million stored sales, preparing and
// packing the meshes on the worker, and installing them on the main thread, at 5, 12 and 40 apps.
#include "core/benchstore.h"
#include "model/fxrates.h"
#include "tree/growth/treeentitybuilder.h"
#include "tree/packedtree.h"
#include "tree/treegrowthinput.h"
#include "tree/treesceneholder.h"

#include "treefixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

namespace {

TreeGrowth::Input input(std::int64_t apps) {
    return appsInput(static_cast<int>(apps), 20000, 300);
}

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void growthInputOverAMillionSales(benchmark::State& state) {
    BenchStore& bench = BenchStore::withSales(1'000'000, 10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(treeGrowthInput(bench.apps, bench.store->mainContext(),
                                                 QStringLiteral("USD"), FXRates::fallback()));
}
BENCHMARK(growthInputOverAMillionSales)->Unit(benchmark::kMillisecond)->UseRealTime();

void prepareAndPack(benchmark::State& state) {
    const TreeGrowth::Input tree = input(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PackedTree::packed(TreeEntityBuilder::build(tree)));
}
BENCHMARK(prepareAndPack)->Arg(5)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

// The main thread's share: a packed tree handed to the scene, which makes its meshes and starts the growth.
// Each round asks for a slightly larger tree, since an equal request installs nothing.
void install(benchmark::State& state) {
    const PackedTree packed = PackedTree::packed(TreeEntityBuilder::build(input(state.range(0))));
    TreeSceneHolder holder(
        [&packed](TreeGrowth::Input, std::function<bool()>) { return QtFuture::makeReadyFuture(packed); },
        [] { return 0.0; });
    QSignalSpy ready(&holder, &TreeSceneHolder::ready);
    double revenue = 20000;
    const double before = residentMegabytes();
    for (auto _ : state) {
        TreeGrowth::Input next = input(state.range(0));
        next.limbs.front().revenue = ++revenue;
        const qsizetype readyBefore = ready.size();
        holder.request(std::move(next), true);
        while (ready.size() == readyBefore)
            QCoreApplication::processEvents();
        // The replaced meshes go as they would in the running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["RSS_growth_MB"] = residentMegabytes() - before;
}
BENCHMARK(install)->Arg(5)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

// The whole road once at 40 apps, as the screen takes it: what the process holds afterwards, beside the
// packed bytes it needs.
void residentAfterTheFortyAppTree(benchmark::State& state) {
    for (auto _ : state) {
        const double before = residentMegabytes();
        TreeSceneHolder holder;
        QSignalSpy ready(&holder, &TreeSceneHolder::ready);
        holder.request(input(40), true);
        ready.wait(60'000);
        state.counters["RSS_growth_MB"] = residentMegabytes() - before;
    }
    const PackedTree packed = PackedTree::packed(TreeEntityBuilder::build(input(40)));
    double bytes = 0;
    for (const PackedTree::Piece& piece : packed.pieces)
        bytes += static_cast<double>(piece.vertices.size() + piece.indices.size());
    state.counters["packed_MB"] = bytes / 1e6;
}
BENCHMARK(residentAfterTheFortyAppTree)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
