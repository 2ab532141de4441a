#pragma once

#include "tree/growth/preparedtree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A prepared tree packed for the GPU: each piece's submeshes as one interleaved vertex buffer (position,
// normal, texture coordinate) and one 32-bit index buffer, one subset per non-empty submesh. Packing runs
// off the main thread, which then only hands the bytes over.
struct PackedTree {
    static constexpr int stride = 8 * sizeof(float);
    static constexpr int normalOffset = 3 * sizeof(float);
    static constexpr int uvOffset = 6 * sizeof(float);

    struct Subset {
        int offset = 0; // first index
        int count = 0;
        Float3 min;
        Float3 max;
        QString name;
    };
    struct Piece {
        PreparedTree::Role role;
        Float3 anchor;
        QByteArray vertices;
        QByteArray indices;
        std::vector<Subset> subsets;
        Float3 min;
        Float3 max;
        // The material of each subset, in subset order.
        QStringList materialKeys;
    };

    TreeGrowth::Input input;
    std::vector<Piece> pieces;
    float crownTop = 0;
    float spread = 0;

    // A piece without any triangles is left out.
    static PackedTree packed(const PreparedTree& tree);
};
