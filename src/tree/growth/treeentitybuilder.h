#pragma once

#include "tree/growth/preparedtree.h"

#include <span>
#include <vector>

class SplitMix64;

// Turns a growth input into the mesh-ready tree: branches become tubes, foliage blobs bumpy spheres,
// coins thick discs. Pure and safe on any thread; the one shared value, the unit sphere, is made once.
namespace TreeEntityBuilder {

PreparedTree build(const TreeGrowth::Input& input);

struct Polyline {
    std::vector<Float3> points;
    std::vector<float> radii;
};

// Catmull-Rom through the points, three per segment: n points become 3(n - 1) + 1.
Polyline smoothed(std::span<const Float3> points, std::span<const float> radii);
// One tube per branch, each with rings of m + 1 vertices (the seam doubled) and two caps.
PreparedTree::Submesh tubeSubmesh(std::span<const TreeGrowth::Branch* const> branches, Float3 origin);
void appendPuff(PreparedTree::Submesh& into, std::uint32_t seed, Float3 center, float radius, Float3 origin);
Float3 randomDirection(SplitMix64& random);
void appendCoin(PreparedTree::Submesh& into, Float3 position, float yaw, float radius, Float3 origin);

struct Sphere {
    std::vector<Float3> vertices;
    std::vector<std::uint32_t> indices;
};
// The icosahedron subdivided twice: 162 vertices, 320 triangles.
const Sphere& unitSphere();

} // namespace TreeEntityBuilder
