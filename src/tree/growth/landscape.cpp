/*
 * Builds the scenery round the origin as plain vertex and index arrays, plus the gradient stops
 * that colour it. Meshes and stops are tied by texture coordinates: sky, ridges and haze vary
 * along v, the ground along u, so a stop's position is read against the coordinate its mesh
 * writes. ridgeProfile() feeds ridge(), which uses the result for both height and v. The output
 * follows from the arguments alone, the ridge shapes being drawn from a seeded generator.
 */
#include "tree/growth/landscape.h"

#include "tree/growth/floatmath.h"
#include "tree/growth/splitmix64.h"

#include <algorithm>

namespace {

using floatmath::pi;

constexpr LandscapeColor white{1, 1, 1};
constexpr LandscapeColor black{0, 0, 0};

void addVertex(LandscapeMesh& mesh, Float3 position, Float3 normal, Float2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
}

// A vertical band round the centre: per column a bottom and a top vertex facing inward.
void addWallTriangles(LandscapeMesh& mesh, std::uint32_t columns) {
    // Neighbouring quads share a column, so 97 columns give 96 quads. Adding 2 on the left instead
    // of subtracting on the right keeps an unsigned count of 0 from wrapping.
    for (std::uint32_t j = 0; j + 2 < 2 * columns; j += 2)
        mesh.indices.insert(mesh.indices.end(), {j, j + 1, j + 2, j + 2, j + 1, j + 3});
}

} // namespace

namespace Landscape {

// Stacks twelve rings of 64 vertices, packed closer near the horizon, and joins neighbouring rings
// with quads. The lowest ring lies at 45 · sin(-0.3), about -13.3, so the dome reaches below the
// ground plane.
LandscapeMesh sky() {
    constexpr float elevations[] = {-0.3f, 0,     0.03f, 0.07f, 0.12f, 0.2f,
                                    0.3f,  0.45f, 0.65f, 0.9f,  1.2f,  1.5707f};
    constexpr std::uint32_t around = 64;
    constexpr float radius = 45;
    LandscapeMesh mesh{"sky", {}, {}, {}, {}};
    for (const float e : elevations) {
        for (std::uint32_t k = 0; k < around; ++k) {
            const float a = 2 * pi * static_cast<float>(k) / around;
            const Float3 direction{floatmath::cos(e) * floatmath::cos(a), floatmath::sin(e),
                                   floatmath::cos(e) * floatmath::sin(a)};
            // v is the elevation as a share of a quarter turn, held at 0 below the horizon: 0.2
            // rad gives about 0.13.
            addVertex(mesh, direction * radius, -direction,
                      {static_cast<float>(k) / around, std::max(0.0f, e) / (pi / 2)});
        }
    }
    constexpr auto rings = static_cast<std::uint32_t>(std::size(elevations));
    for (std::uint32_t r = 0; r + 1 < rings; ++r) {
        for (std::uint32_t k = 0; k < around; ++k) {
            // Wrapping to vertex 0 closes the ring without a second seam column, so u falls from
            // 63/64 to 0 across the last quad; a texture that varied along u would show it.
            const std::uint32_t next = (k + 1) % around;
            mesh.indices.insert(mesh.indices.end(),
                                {r * around + k, (r + 1) * around + k, r * around + next, r * around + next,
                                 (r + 1) * around + k, (r + 1) * around + next});
        }
    }
    return mesh;
}

// The innermost ring has radius 0: its 72 vertices coincide, and the first triangle of each quad
// there has no area.
LandscapeMesh ground() {
    constexpr float radii[] = {0, 0.6f, 1.2f, 2, 3, 4.5f, 6.5f, 9, 12, 16, 21, 27, 33};
    constexpr std::uint32_t around = 72;
    LandscapeMesh mesh{"ground", {}, {}, {}, {}};
    for (const float r : radii) {
        for (std::uint32_t k = 0; k < around; ++k) {
            const float a = 2 * pi * static_cast<float>(k) / around;
            // u is the share of the outermost radius, so the 33 must follow the last entry of the
            // list; the ring at 6.5 gets about 0.2.
            addVertex(mesh, {r * floatmath::cos(a), 0, r * floatmath::sin(a)}, {0, 1, 0}, {r / 33, 0.5f});
        }
    }
    constexpr auto rings = static_cast<std::uint32_t>(std::size(radii));
    for (std::uint32_t r = 0; r + 1 < rings; ++r) {
        for (std::uint32_t k = 0; k < around; ++k) {
            const std::uint32_t next = (k + 1) % around;
            mesh.indices.insert(mesh.indices.end(),
                                {r * around + k, r * around + next, (r + 1) * around + k, r * around + next,
                                 (r + 1) * around + next, (r + 1) * around + k});
        }
    }
    return mesh;
}

std::array<float, ridgeColumns> ridgeProfile(std::uint64_t seed, float jaggedness) {
    constexpr float baseFrequencies[] = {3, 5, 9, 15, 27};
    constexpr float weights[] = {1, 0.55f, 0.32f, 0.18f, 0.09f};
    SplitMix64 random(seed);
    struct Harmonic {
        float frequency, phase, amplitude;
    };
    std::array<Harmonic, 5> harmonics;
    for (std::size_t h = 0; h < harmonics.size(); ++h) {
        // Frequency is drawn before phase; another order would give the same seed a different
        // skyline.
        const float frequency = baseFrequencies[h] + 1.5f * random.unit();
        const float phase = 2 * pi * random.unit();
        // Jaggedness scales the four finer waves and leaves the broadest one alone.
        harmonics[h] = {frequency, phase, h == 0 ? weights[h] : weights[h] * jaggedness};
    }
    std::array<float, ridgeColumns> profile;
    constexpr std::size_t last = ridgeColumns - 1;
    for (std::size_t c = 0; c < last; ++c) {
        const float a = 2 * pi * (static_cast<float>(c) / last);
        // A sum of 0 ends as 0.45^1.35, about 0.34. The floor of 0.08 also keeps the power's base
        // positive, as a negative base with this exponent yields NaN. The top is not capped, so
        // values above 1 can occur.
        float d = 0;
        for (const Harmonic& harmonic : harmonics)
            d += harmonic.amplitude * floatmath::sin(harmonic.frequency * a + harmonic.phase);
        // Never down to the ground line.
        profile[c] = floatmath::pow(std::max(0.08f, d / 2.1f + 0.45f), 1.35f);
    }
    // The frequencies are not whole, so the profile at a full turn differs from its start: repeat the start
    // so that the ring closes without a step.
    profile[last] = profile[0];
    return profile;
}

LandscapeMesh ridge(const Ridge& ridge) {
    const std::array<float, ridgeColumns> profile = ridgeProfile(ridge.seed, ridge.jaggedness);
    constexpr std::size_t last = ridgeColumns - 1;
    LandscapeMesh mesh{"mountains", {}, {}, {}, {}};
    for (std::size_t c = 0; c < ridgeColumns; ++c) {
        const float t = static_cast<float>(c) / last;
        // The last column is the first one's place, exactly.
        const float a = c == last ? 0 : 2 * pi * t;
        const float x = ridge.radius * floatmath::cos(a);
        const float z = ridge.radius * floatmath::sin(a);
        const Float3 inward{-floatmath::cos(a), 0, -floatmath::sin(a)};
        // The foot lies below the meadow's y = 0, so no gap opens under the ridge.
        addVertex(mesh, {x, -0.4f, z}, inward, {t, 0});
        // v is the height fraction itself, so a low column stops part-way up the gradient instead
        // of squeezing all of it in.
        addVertex(mesh, {x, profile[c] * ridge.height, z}, inward, {t, profile[c]});
    }
    addWallTriangles(mesh, ridgeColumns);
    return mesh;
}

LandscapeMesh haze(const HazeBand& band) {
    constexpr std::uint32_t columns = 97;
    LandscapeMesh mesh{"fog", {}, {}, {}, {}};
    for (std::uint32_t c = 0; c < columns; ++c) {
        // Column 96 stands where column 0 does, up to rounding, but with u = 1 instead of 0.
        const float t = static_cast<float>(c) / (columns - 1);
        const float a = 2 * pi * t;
        const float x = band.radius * floatmath::cos(a);
        const float z = band.radius * floatmath::sin(a);
        const Float3 inward{-floatmath::cos(a), 0, -floatmath::sin(a)};
        addVertex(mesh, {x, -0.2f, z}, inward, {t, 0});
        addVertex(mesh, {x, band.height, z}, inward, {t, 1});
    }
    addWallTriangles(mesh, columns);
    return mesh;
}

std::vector<GradientStop> skyStops(const LandscapePalette& palette) {
    return {{palette.horizon, 0},
            {palette.horizon, 0.015f},
            {palette.skyTop.blended(0.55f, palette.horizon), 0.08f},
            {palette.skyTop, 0.26f},
            {palette.skyTop, 1}};
}

// Positions are shares of the radius 33, so the far colour starts about 13.9 units out.
std::vector<GradientStop> groundStops(const LandscapePalette& palette) {
    return {{palette.groundNear, 0},
            {palette.groundNear, 0.06f},
            {palette.groundMid, 0.2f},
            {palette.groundFar, 0.42f},
            {palette.groundFar, 1}};
}

std::vector<GradientStop> ridgeStops(const LandscapePalette& palette, LandscapeColor color) {
    // The foot melts into the horizon; the highest peaks are slightly lighter.
    return {{palette.horizon, 0},
            {palette.horizon.blended(0.5f, color), 0.2f},
            {color, 0.55f},
            {color.blended(0.12f, white), 1}};
}

// The grey level carries the opacity, which is down to 0.55 about a third of the way up.
std::vector<GradientStop> hazeOpacityStops() {
    return {{white, 0}, {{0.55f, 0.55f, 0.55f}, 0.35f}, {black, 1}};
}

// The horizon sits at the middle, with the ground's colours below it and the sky's above.
std::vector<GradientStop> environmentStops(const LandscapePalette& palette) {
    return {{palette.groundNear, 0},
            {palette.groundMid, 0.4f},
            {palette.horizon, 0.5f},
            {palette.skyTop.blended(0.5f, palette.horizon), 0.6f},
            {palette.skyTop, 1}};
}

} // namespace Landscape
