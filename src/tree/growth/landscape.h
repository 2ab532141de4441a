#pragma once

#include "tree/growth/float3.h"
#include "tree/growth/landscapepalette.h"

#include <array>
#include <cstdint>
#include <vector>

// The generated landscape round the tree: a sky dome, a round meadow, three rings of mountain ridges with
// bands of haze before them. Meshes and gradient stops are data here; the scene turns them into nodes,
// textures and materials.

struct GradientStop {
    LandscapeColor color;
    float position = 0;

    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct LandscapeMesh {
    const char* name = "";
    std::vector<Float3> positions;
    std::vector<Float3> normals;
    std::vector<Float2> uvs;
    std::vector<std::uint32_t> indices;
};

namespace Landscape {

struct Ridge {
    std::uint64_t seed;
    // Into the palette's ridge colours.
    std::size_t color;
    float radius;
    float height;
    float jaggedness;
};
// Far, middle, near.
inline constexpr std::array<Ridge, 3> ridges{
    {{37, 2, 34, 5.8f, 1.5f}, {23, 1, 23, 3.6f, 1.2f}, {11, 0, 15, 2.0f, 0.9f}}};

struct HazeBand {
    float radius;
    float height;
    float opacity;
};
// Before the far, the middle and the near ridge, then near the tree.
inline constexpr std::array<HazeBand, 4> hazeBands{
    {{31.5f, 3.19f, 0.75f}, {20.5f, 1.98f, 0.75f}, {12.5f, 1.1f, 0.75f}, {9, 1.0f, 0.45f}}};

inline constexpr std::size_t ridgeColumns = 221;

LandscapeMesh sky();
LandscapeMesh ground();
// Each column's height as a fraction of the ridge's; the last column repeats the first, closing the ring.
std::array<float, ridgeColumns> ridgeProfile(std::uint64_t seed, float jaggedness);
LandscapeMesh ridge(const Ridge& ridge);
LandscapeMesh haze(const HazeBand& band);

// Gradient stops, first to last, of each piece's texture.
std::vector<GradientStop> skyStops(const LandscapePalette& palette);
std::vector<GradientStop> groundStops(const LandscapePalette& palette);
std::vector<GradientStop> ridgeStops(const LandscapePalette& palette, LandscapeColor color);
// The haze's opacity: opaque at the foot, clear at the top.
std::vector<GradientStop> hazeOpacityStops();
// The image-based light, from the bottom row to the top.
std::vector<GradientStop> environmentStops(const LandscapePalette& palette);

} // namespace Landscape
