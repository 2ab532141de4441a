// The tree's generator and mesh builder at 5, 12 and 40 apps, each app with 20 000 in revenue and 300 sales,
// and the landscape meshes. Every build is checked against the tests' golden digest first.
#include "tree/growth/landscape.h"
#include "tree/growth/treeentitybuilder.h"

#include "preparedtreedigest.h"
#include "treegoldens.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The goldens are made on the first call and kept until exit, so the returned references stay
// valid. The choice relies on the order of treeGoldens(): 5 apps take index 2, 12 take index 3,
// and any other count takes index 4, so a new Arg needs its own branch here.
const TreeGolden& golden(std::int64_t apps) {
    static const std::vector<TreeGolden> goldens = treeGoldens();
    return goldens[apps == 5 ? 2 : apps == 12 ? 3 : 4];
}

// Totals over a whole tree, kept as doubles because the benchmark counters are doubles.
struct Footprint {
    double vertices = 0;
    double triangles = 0;
    double arrayBytes = 0;
    double heapBytes = 0;
};

// The size of `count` elements without their container: 300 indices of 4 bytes give 1200.
template <typename T> double bytes(std::size_t count) {
    return static_cast<double>(count * sizeof(T));
}

// The arrays as the scene hands them on (32 bytes per vertex, 12 per triangle), and what the heap holds
// for the whole tree: every vector at its capacity.
Footprint footprint(const PreparedTree& tree) {
    Footprint f;
    // The piece and submesh records count towards the heap only, not towards the arrays.
    f.heapBytes += bytes<PreparedTree::Piece>(tree.pieces.capacity());
    for (const PreparedTree::Piece& piece : tree.pieces) {
        f.heapBytes += bytes<PreparedTree::Submesh>(piece.submeshes.capacity());
        for (const PreparedTree::Submesh& mesh : piece.submeshes) {
            f.vertices += static_cast<double>(mesh.positions.size());
            // Three indices make one triangle, so 300 indices count as 100.
            f.triangles += static_cast<double>(mesh.indices.size() / 3);
            f.arrayBytes += bytes<Float3>(mesh.positions.size()) + bytes<Float3>(mesh.normals.size()) +
                            bytes<Float2>(mesh.uvs.size()) + bytes<std::uint32_t>(mesh.indices.size());
            // The same four arrays as above, by capacity instead of size; the difference is the
            // room left over from their growth.
            f.heapBytes += bytes<Float3>(mesh.positions.capacity()) + bytes<Float3>(mesh.normals.capacity()) +
                           bytes<Float2>(mesh.uvs.capacity()) + bytes<std::uint32_t>(mesh.indices.capacity());
        }
    }
    return f;
}

// The generator alone, without the meshes. The golden input is looked up before the loop, so
// making the goldens is not timed.
void geometry(benchmark::State& state) {
    const TreeGrowth::Input& input = golden(state.range(0)).input;
    for (auto _ : state)
        benchmark::DoNotOptimize(TreeGrowth::geometry(input));
}
BENCHMARK(geometry)->Arg(5)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

void build(benchmark::State& state) {
    const TreeGolden& fixture = golden(state.range(0));
    // Built once outside the timing and used twice: for the digest check here and for the counters
    // after the loop.
    const PreparedTree checked = TreeEntityBuilder::build(fixture.input);
    if (digestHex(checked) != fixture.digest) {
        state.SkipWithError("the mesh differs from the golden digest");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TreeEntityBuilder::build(fixture.input));
    const Footprint f = footprint(checked);
    state.counters["vertices"] = f.vertices;
    state.counters["triangles"] = f.triangles;
    // For example, 100,000 vertices and 150,000 triangles give 3.2 + 1.8 = 5 MB.
    state.counters["MB"] = (f.vertices * 32 + f.triangles * 12) / 1e6;
    // A capacity is at least its size, so the ratio does not fall below 1; spare capacity and the
    // records raise it.
    state.counters["heap/arrays"] = f.heapBytes / f.arrayBytes;
}
BENCHMARK(build)->Arg(5)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

// The floor under build: allocating and writing arrays of the same size, nothing computed.
void arrayFill(benchmark::State& state) {
    // One untimed build supplies the sizes, so the fill follows the real mesh when the generator
    // changes.
    const Footprint f = footprint(TreeEntityBuilder::build(golden(state.range(0)).input));
    const auto vertexBytes = static_cast<std::size_t>(f.vertices * 32);
    const auto indexBytes = static_cast<std::size_t>(f.triangles * 12);
    for (auto _ : state) {
        // The constructor already zeroes the bytes and memset writes them again, so each byte is
        // written twice per iteration.
        std::vector<unsigned char> vertices(vertexBytes);
        std::vector<unsigned char> indices(indexBytes);
        std::memset(vertices.data(), 1, vertexBytes);
        std::memset(indices.data(), 1, indexBytes);
        // Using the pointers keeps the compiler from dropping the allocations and fills as unused.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(arrayFill)->Arg(5)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

// One iteration makes the complete set once. It takes no app count, and a ridge or haze band added
// to the tables adds to the time.
void landscape(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Landscape::sky());
        benchmark::DoNotOptimize(Landscape::ground());
        for (const Landscape::Ridge& ridge : Landscape::ridges)
            benchmark::DoNotOptimize(Landscape::ridge(ridge));
        for (const Landscape::HazeBand& band : Landscape::hazeBands)
            benchmark::DoNotOptimize(Landscape::haze(band));
    }
}
BENCHMARK(landscape)->Unit(benchmark::kMicrosecond);

} // namespace
