/*
 * Checks the meshes built for a tree: which pieces exist and in what order, how many vertices and
 * triangles they have, and whether the numbers are well formed. Small tests call the parts of the
 * builder directly, such as smoothed(), tubeSubmesh(), appendPuff() and appendCoin(). Larger ones
 * call build() and walk the pieces, some comparing them with TreeGrowth::geometry() for the same
 * input. The golden test pins whole trees by digest, and the last test repeats one of them on two
 * threads.
 */
#include "tree/growth/splitmix64.h"
#include "tree/growth/treeentitybuilder.h"

#include "preparedtreedigest.h"
#include "treegoldens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace TreeGrowth;
using Role = PreparedTree::Role;
using Submesh = PreparedTree::Submesh;

namespace {

std::size_t triangles(const Submesh& mesh) {
    return mesh.indices.size() / 3;
}

// The blobs of every foliage piece of one group, in piece order.
std::vector<std::size_t> chunkBlobs(const PreparedTree& tree, std::optional<int> limb) {
    std::vector<std::size_t> blobs;
    for (const PreparedTree::Piece& piece : tree.pieces) {
        if (piece.role.kind != Role::Kind::foliage || piece.role.limb != limb)
            continue;
        // The blobs of one chunk are spread over its submeshes by material, so the vertices are
        // added up first. A blob has 162, so 324 vertices mean two blobs.
        std::size_t vertices = 0;
        for (const Submesh& mesh : piece.submeshes)
            vertices += mesh.positions.size();
        blobs.push_back(vertices / 162);
    }
    return blobs;
}

} // namespace

TEST(TreeEntityBuilder, TreeWithoutLimbsIsTrunkAndOneCrownChunk) {
    const PreparedTree tree = TreeEntityBuilder::build(Input{});
    ASSERT_EQ(tree.pieces.size(), 2u);
    EXPECT_EQ(tree.pieces[0].role, Role::trunk());
    EXPECT_EQ(tree.pieces[1].role, Role::foliage(std::nullopt, 0));
    // Four is the upper limit for a group, not the number made: this crown yields one chunk.
    EXPECT_EQ(tree.foliageChunks, 4);

    const PreparedTree::Piece& trunk = tree.pieces[0];
    EXPECT_EQ(trunk.anchor, Float3{});
    ASSERT_EQ(trunk.submeshes.size(), 1u);
    // 34 smoothed trunk points at ring 16 and 25 crown points at ring 11, each tube with two caps.
    EXPECT_EQ(trunk.submeshes[0].positions.size(), 882u);
    // Trunk: 33 * 16 * 2 + 2 * 16 = 1088. Crown: 24 * 11 * 2 + 2 * 11 = 550. Together 1638.
    EXPECT_EQ(triangles(trunk.submeshes[0]), 1638u);
    for (int k = 0; k <= 16; ++k)
        EXPECT_NEAR(trunk.submeshes[0].positions[k].y, -0.06f, 2e-3f) << "first ring, vertex " << k;

    const Geometry geometry = TreeGrowth::geometry(Input{});
    EXPECT_EQ(tree.pieces[1].anchor, geometry.puffs[0].center) << "a chunk of one blob is anchored at it";
    EXPECT_EQ(tree.crownTop, geometry.crownTop);
    EXPECT_EQ(tree.spread, geometry.spread);
}

TEST(TreeEntityBuilder, PrimitiveSizes) {
    const TreeEntityBuilder::Sphere& sphere = TreeEntityBuilder::unitSphere();
    EXPECT_EQ(sphere.vertices.size(), 162u);
    // 960 / 3 = 320 triangles, the count for an icosahedron split twice: 20 * 4 * 4.
    EXPECT_EQ(sphere.indices.size(), 960u);
    for (const Float3& v : sphere.vertices)
        EXPECT_NEAR(length(v), 1, 1e-6);

    Submesh blob;
    TreeEntityBuilder::appendPuff(blob, 7, {1, 2, 3}, 0.1f, {1, 2, 3});
    EXPECT_EQ(blob.positions.size(), 162u);
    EXPECT_EQ(triangles(blob), 320u);
    TreeEntityBuilder::appendPuff(blob, 8, {0, 0, 0}, 0.1f, {0, 0, 0});
    EXPECT_EQ(blob.indices.back(), 162 + sphere.indices.back()) << "indices follow the vertices before";

    Submesh coin;
    TreeEntityBuilder::appendCoin(coin, {0, 1, 0}, 0.5f, 0.1f, {0, 1, 0});
    EXPECT_EQ(coin.positions.size(), 114u);
    EXPECT_EQ(triangles(coin), 112u);
}

TEST(TreeEntityBuilder, TubeHasRingsWithADoubledSeam) {
    struct Case {
        const char* name;
        std::size_t points;
        float radius;
        std::size_t ring;
    };
    const Case cases[] = {{"two points stay as they are", 2, 0.07f, 22},
                          {"thick", 5, 0.07f, 22},
                          {"medium", 5, 0.03f, 16},
                          {"thin", 5, 0.02f, 11},
                          {"twig", 5, 0.005f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Branch branch;
        for (std::size_t i = 0; i < c.points; ++i) {
            branch.points.push_back({0.01f * static_cast<float>(i * i), 0.1f * static_cast<float>(i), 0});
            branch.radii.push_back(c.radius);
        }
        const Branch* branches[] = {&branch};
        const Submesh tube = TreeEntityBuilder::tubeSubmesh(branches, {});
        // Smoothing puts two new points in each gap, so five points become 3 * 4 + 1 = 13; fewer
        // than three stay as they are.
        const std::size_t k = c.points < 3 ? c.points : 3 * (c.points - 1) + 1;
        // Each ring has one extra vertex for the seam, and each cap adds one more. The thick case
        // has 13 * 23 + 2 = 301 vertices and 12 * 22 * 2 + 44 = 572 triangles.
        ASSERT_EQ(tube.positions.size(), k * (c.ring + 1) + 2);
        EXPECT_EQ(triangles(tube), (k - 1) * c.ring * 2 + 2 * c.ring);
        for (std::size_t ring = 0; ring < k; ++ring) {
            const std::size_t first = ring * (c.ring + 1);
            // Both ends of a ring share a place but not a texture coordinate. With one shared
            // vertex, the last strip would run back from nearly 1 to 0 across the whole texture.
            const std::size_t seam = first + c.ring;
            EXPECT_NEAR(length(tube.positions[first] - tube.positions[seam]), 0, 1e-6);
            EXPECT_NEAR(length(tube.normals[first] - tube.normals[seam]), 0, 1e-5);
            EXPECT_EQ(tube.uvs[first].x, 0);
            EXPECT_EQ(tube.uvs[seam].x, 1);
        }
    }
}

TEST(TreeEntityBuilder, ZeroLengthStepsKeepTheFrame) {
    // Repeated points give zero tangents inside the tube; the frame carries over and no normal is lost.
    Branch branch{{{0, 0, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}, {0, 0.2f, 0}},
                  {0.02f, 0.02f, 0.02f, 0.02f, 0.02f},
                  std::nullopt,
                  0};
    const Branch* branches[] = {&branch};
    const Submesh tube = TreeEntityBuilder::tubeSubmesh(branches, {});
    // Normalising a zero vector gives no usable direction, and a NaN length fails this check too.
    for (const Float3& n : tube.normals)
        ASSERT_NEAR(length(n), 1, 1e-5);
}

TEST(TreeEntityBuilder, SmoothingPassesThroughThePoints) {
    const Float3 points[] = {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}};
    const float radii[] = {0.3f, 0.2f, 0.1f};
    const TreeEntityBuilder::Polyline line = TreeEntityBuilder::smoothed(points, radii);
    ASSERT_EQ(line.points.size(), 7u);
    // Input point i lands unchanged at index 3 * i.
    EXPECT_EQ(line.points[0], points[0]);
    EXPECT_EQ(line.points[3], points[1]);
    EXPECT_EQ(line.points[6], points[2]);
    // Radii change evenly between points: one third of the way from 0.3 to 0.2 is about 0.267.
    EXPECT_FLOAT_EQ(line.radii[1], 0.3f + (0.2f - 0.3f) / 3);
    EXPECT_EQ(line.radii[6], 0.1f);
}

TEST(TreeEntityBuilder, FoliageGroupsAreCutIntoChunks) {
    struct Case {
        int sales;
        std::vector<std::size_t> chunks;
    };
    // At a total of 0 a limb is one branch whose foliage count follows its sales.
    const Case cases[] = {{0, {1}}, {100, {1, 1, 1, 1}}, {142, {2, 2, 1}}, {478, {4, 4, 4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sales);
        const PreparedTree tree = TreeEntityBuilder::build(appsInput(1, 0, c.sales));
        // Blobs are shared out in chunks of equal size, rounded up. With 142 sales there are 5
        // blobs: 5 / 4 rounds up to 2, which gives 2, 2 and 1, three chunks instead of four.
        EXPECT_EQ(chunkBlobs(tree, 0), c.chunks);
        for (const PreparedTree::Piece& piece : tree.pieces) {
            if (piece.role.kind != Role::Kind::foliage || piece.role.limb != 0)
                continue;
            // Strictly rising materials mean that a chunk has at most one submesh per shade.
            for (std::size_t i = 1; i < piece.submeshes.size(); ++i)
                EXPECT_LT(piece.submeshes[i - 1].material, piece.submeshes[i].material);
        }
    }
}

TEST(TreeEntityBuilder, PiecesComeInRoleOrder) {
    const PreparedTree tree = TreeEntityBuilder::build(appsInput(3, 20000, 300));
    const Geometry geometry = TreeGrowth::geometry(appsInput(3, 20000, 300));
    std::vector<Role> roles;
    for (const PreparedTree::Piece& piece : tree.pieces)
        roles.push_back(piece.role);
    // One trunk, three barks, at least four foliage pieces and three coin pieces. The reads from
    // both ends below need this minimum.
    ASSERT_GE(roles.size(), 4u + 4 + 3);
    EXPECT_EQ(roles[0], Role::trunk());
    for (int limb = 0; limb < 3; ++limb) {
        EXPECT_EQ(roles[1 + limb], Role::limbBark(limb));
        EXPECT_EQ(tree.pieces[1 + limb].anchor, geometry.limbOrigins[limb]);
        EXPECT_EQ(roles[roles.size() - 3 + limb], Role::coins(limb));
    }
    EXPECT_EQ(roles[4], Role::foliage(std::nullopt, 0));
    // A limb below 100 has no coins.
    Input poor = appsInput(2, 20000, 300);
    poor.limbs[1].revenue = 99;
    const PreparedTree fewer = TreeEntityBuilder::build(poor);
    // The coins of limb 1 are left out altogether, not kept as an empty piece.
    EXPECT_EQ(fewer.pieces.back().role, Role::coins(0));
}

TEST(TreeEntityBuilder, TrianglesAndNormalsPointOutwardOnBlobsAndCoins) {
    Submesh blob;
    TreeEntityBuilder::appendPuff(blob, 99, {0, 0, 0}, 1, {0, 0, 0});
    Submesh coin;
    TreeEntityBuilder::appendCoin(coin, {0, 0, 0}, 1.0f, 1, {0, 0, 0});
    for (const Submesh* mesh : {&blob, &coin}) {
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Float3 a = mesh->positions[mesh->indices[i]];
            const Float3 b = mesh->positions[mesh->indices[i + 1]];
            const Float3 c = mesh->positions[mesh->indices[i + 2]];
            const Float3 centroid = (a + b + c) / 3;
            // Both meshes are centred on the origin, so a triangle's centroid points outward and
            // the sign of the dot product tells the winding.
            ASSERT_GT(dot(cross(b - a, c - a), centroid), 0) << "triangle " << i / 3;
            ASSERT_GT(dot(mesh->normals[mesh->indices[i]], centroid), 0) << "triangle " << i / 3;
        }
    }
}

TEST(TreeEntityBuilder, FixturesBuildTheirGoldenMeshes) {
    // Read in the order of treeGoldens(), one count per golden, so the two lists must stay in
    // step.
    const std::size_t pieces[] = {2, 11, 35, 77, 245, 82};
    std::size_t row = 0;
    for (const TreeGolden& golden : treeGoldens()) {
        SCOPED_TRACE(golden.name);
        const PreparedTree tree = TreeEntityBuilder::build(golden.input);
        EXPECT_EQ(tree.pieces.size(), pieces[row++]);
        // The digest shows that something changed; the piece count and the checks below narrow
        // down what.
        EXPECT_EQ(digestHex(tree).toStdString(), golden.digest);
        for (const PreparedTree::Piece& piece : tree.pieces) {
            for (const Submesh& mesh : piece.submeshes) {
                ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
                ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
                ASSERT_EQ(mesh.indices.size() % 3, 0u);
                for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                    const Float3 p = mesh.positions[i];
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                    ASSERT_TRUE(std::isfinite(mesh.uvs[i].x) && std::isfinite(mesh.uvs[i].y));
                    ASSERT_NEAR(length(mesh.normals[i]), 1, 1e-5);
                }
                for (const std::uint32_t index : mesh.indices)
                    ASSERT_LT(index, mesh.positions.size());
            }
        }
    }
}

TEST(TreeEntityBuilder, TwoBuildsAtOnceGiveTheSameBytes) {
    const Input input = appsInput(12, 20000, 300);
    QByteArray first, second;
    std::thread a([&] { first = digestHex(TreeEntityBuilder::build(input)); });
    std::thread b([&] { second = digestHex(TreeEntityBuilder::build(input)); });
    // Both joins come before the comparison, since the threads write the byte arrays read there.
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    // Two equal but wrong results would pass the line before; the golden rules that out.
    EXPECT_EQ(first.toStdString(), treeGoldens()[3].digest);
}
