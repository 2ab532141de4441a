/*
 * Flattens a prepared tree into one byte string, first the input limbs, then each piece with its
 * submeshes, then the tree's overall figures, and hashes that string. The field order and widths
 * are part of the result: changing either changes every digest, even for an identical tree.
 */
#include "preparedtreedigest.h"

#include "platform/crypto/sha256.h"

#include <bit>
#include <cstdint>

namespace {

class Writer {
public:
    QByteArray bytes;

    // Shifting fixes the byte order whatever the host's: 0x01020304 is written as 04 03 02 01.
    void u32(std::uint32_t value) {
        const char le[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                            static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
        bytes.append(le, 4);
    }
    void i32(int value) { u32(static_cast<std::uint32_t>(value)); }
    // The raw bits are written, so even 0.0 and -0.0 give different digests.
    void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
    // The low half goes first: 1.0, bits 0x3FF0000000000000, becomes four zero bytes and then 00
    // 00 F0 3F.
    void f64(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void vec(Float3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void count(std::size_t n) { u32(static_cast<std::uint32_t>(n)); }
};

} // namespace

QByteArray serialised(const PreparedTree& tree) {
    Writer out;
    std::size_t size = 0;
    for (const PreparedTree::Piece& piece : tree.pieces) {
        // A vertex takes 32 bytes: 12 for position, 12 for normal and 8 for uv. The estimate only
        // spares reallocations and does not affect the output.
        for (const PreparedTree::Submesh& mesh : piece.submeshes)
            size += mesh.positions.size() * 32 + mesh.indices.size() * 4 + 64;
    }
    out.bytes.reserve(static_cast<qsizetype>(size + 4096));
    out.count(tree.input.limbs.size());
    for (const TreeGrowth::Limb& limb : tree.input.limbs) {
        out.bytes.append(limb.id.toRfc4122());
        const QByteArray color = limb.colorHex.toUtf8();
        // The length goes before the text, so that its end is clear from the bytes that follow.
        out.count(color.size());
        out.bytes.append(color);
        out.f64(limb.revenue);
        out.i32(limb.sales);
    }
    out.count(tree.pieces.size());
    for (const PreparedTree::Piece& piece : tree.pieces) {
        out.i32(static_cast<int>(piece.role.kind));
        // A piece without a limb is written as -1, which keeps it distinct from limb 0.
        out.i32(piece.role.limb.value_or(-1));
        out.i32(piece.role.chunk);
        out.vec(piece.anchor);
        out.count(piece.submeshes.size());
        for (const PreparedTree::Submesh& mesh : piece.submeshes) {
            out.i32(mesh.material);
            out.count(mesh.positions.size());
            for (const Float3& p : mesh.positions)
                out.vec(p);
            for (const Float3& n : mesh.normals)
                out.vec(n);
            for (const Float2& uv : mesh.uvs) {
                out.f32(uv.x);
                out.f32(uv.y);
            }
            out.count(mesh.indices.size());
            for (const std::uint32_t index : mesh.indices)
                out.u32(index);
        }
    }
    out.f32(tree.crownTop);
    out.f32(tree.spread);
    out.i32(tree.foliageChunks);
    return out.bytes;
}

QByteArray digestHex(const PreparedTree& tree) {
    return crypto::sha256(serialised(tree)).toHex();
}
