#pragma once

#include "tree/growth/treegrowth.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The tree cut into animatable pieces of triangle meshes. Each piece's vertices are relative to its anchor
// and its node is placed there, so scaling the node grows the piece out of the anchor.
struct PreparedTree {
    struct Submesh {
        std::vector<Float3> positions;
        std::vector<Float3> normals;
        std::vector<Float2> uvs;
        std::vector<std::uint32_t> indices;
        // 0 for bark and coins; a foliage blob's shade 0, 1 or 2.
        int material = 0;

        friend bool operator==(const Submesh&, const Submesh&) = default;
    };

    struct Role {
        enum class Kind { trunk, limbBark, foliage, coins };
        Kind kind = Kind::trunk;
        // The limb of limbBark and coins, and of limb foliage; absent for the trunk and the crown's foliage.
        std::optional<int> limb;
        // The foliage chunk; 0 holds the blobs nearest the group's anchor.
        int chunk = 0;

        static Role trunk() { return {}; }
        static Role limbBark(int limb) { return {Kind::limbBark, limb, 0}; }
        static Role foliage(std::optional<int> limb, int chunk) { return {Kind::foliage, limb, chunk}; }
        static Role coins(int limb) { return {Kind::coins, limb, 0}; }

        friend bool operator==(const Role&, const Role&) = default;
    };

    struct Piece {
        Role role;
        Float3 anchor;
        // One per material the piece uses, in material order.
        std::vector<Submesh> submeshes;

        friend bool operator==(const Piece&, const Piece&) = default;
    };

    TreeGrowth::Input input;
    std::vector<Piece> pieces;
    float crownTop = 0;
    float spread = 0;
    int foliageChunks = 4;

    friend bool operator==(const PreparedTree&, const PreparedTree&) = default;
};
