/*
 * Flattens each piece's submeshes into one vertex and one index buffer, with a subset recording
 * each submesh's index range and bounds. packedPiece works in two passes: it counts to size the
 * buffers, then writes through raw pointers that advance in step with the data. PackedTree::packed
 * runs it over the pieces in order and carries the tree's input and measurements along.
 */
#include "tree/packedtree.h"

#include "tree/treelook.h"

#include <algorithm>
#include <cstring>

namespace {

void widen(Float3& min, Float3& max, Float3 point) {
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
}

PackedTree::Piece packedPiece(const PreparedTree::Piece& piece, const TreeGrowth::Input& input) {
    PackedTree::Piece packed{piece.role, piece.anchor, {}, {},
                             {},         {},           {}, TreeLook::materialKeys(piece, input)};
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
    // The filling loop must skip exactly the submeshes skipped here, or its writes would no longer
    // match the sizes reserved. Submeshes of 100 vertices with 300 indices and 50 with 60 need 150
    // * 32 = 4800 and 360 * 4 = 1440 bytes.
    for (const PreparedTree::Submesh& submesh : piece.submeshes)
        if (!submesh.indices.empty()) {
            vertexCount += submesh.positions.size();
            indexCount += submesh.indices.size();
        }
    packed.vertices.resize(static_cast<qsizetype>(vertexCount * PackedTree::stride));
    packed.indices.resize(static_cast<qsizetype>(indexCount * sizeof(std::uint32_t)));
    auto* vertex = reinterpret_cast<float*>(packed.vertices.data());
    auto* index = reinterpret_cast<std::uint32_t*>(packed.indices.data());

    bool first = true;
    std::uint32_t base = 0;
    int offset = 0;
    for (std::size_t i = 0; i < piece.submeshes.size(); ++i) {
        const PreparedTree::Submesh& submesh = piece.submeshes[i];
        if (submesh.indices.empty())
            continue;
        // The name keeps the submesh's original number, so if submesh 1 is empty the subsets are
        // tree-0 and tree-2.
        PackedTree::Subset subset{
            offset, static_cast<int>(submesh.indices.size()), {}, {}, QStringLiteral("tree-%1").arg(i)};
        for (std::size_t v = 0; v < submesh.positions.size(); ++v) {
            const Float3 p = submesh.positions[v];
            // Missing normals point up and missing texture coordinates are zero, so short arrays
            // still fill whole vertices.
            const Float3 n = v < submesh.normals.size() ? submesh.normals[v] : Float3{0, 1, 0};
            const Float2 uv = v < submesh.uvs.size() ? submesh.uvs[v] : Float2{};
            const float interleaved[] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
            std::memcpy(vertex, interleaved, sizeof interleaved);
            vertex += 8;
            if (v == 0)
                subset.min = subset.max = p;
            widen(subset.min, subset.max, p);
        }
        // Indices count from their own submesh's first vertex. After a submesh of 100 vertices,
        // index 0 becomes 100.
        for (const std::uint32_t k : submesh.indices)
            *index++ = base + k;
        // The first subset seeds the bounds; widening from the default values could wrongly
        // include a point outside the piece.
        if (first)
            packed.min = subset.min, packed.max = subset.max;
        widen(packed.min, packed.max, subset.min);
        widen(packed.min, packed.max, subset.max);
        first = false;
        base += static_cast<std::uint32_t>(submesh.positions.size());
        offset += subset.count;
        packed.subsets.push_back(std::move(subset));
    }
    return packed;
}

} // namespace

PackedTree PackedTree::packed(const PreparedTree& tree) {
    PackedTree packed{tree.input, {}, tree.crownTop, tree.spread};
    packed.pieces.reserve(tree.pieces.size());
    for (const PreparedTree::Piece& piece : tree.pieces) {
        PackedTree::Piece one = packedPiece(piece, tree.input);
        if (!one.subsets.empty())
            packed.pieces.push_back(std::move(one));
    }
    return packed;
}
