/*
 * Checks the generated scenery around the tree: vertex and triangle counts, mesh validity, the
 * sky's orientation, the ridges' seam and height floor, and the colour stops of the light and dark
 * palettes. Meshes come from free functions fed by shape tables, while colours come from a palette
 * passed in separately, so the two are tested apart.
 */
#include "tree/growth/floatmath.h"
#include "tree/growth/landscape.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Landscape;

namespace {

// A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next mesh.
void expectWellFormed(const LandscapeMesh& mesh) {
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (const std::uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.positions.size());
    for (const Float3& n : mesh.normals)
        ASSERT_NEAR(length(n), 1, 1e-5);
}

} // namespace

TEST(Landscape, MeshSizes) {
    struct Case {
        LandscapeMesh mesh;
        std::size_t vertices;
        std::size_t triangles;
    };
    // The sky's 768 vertices are 12 rows of 64, and the 11 gaps between rows hold 64 quads of two
    // triangles each. The ridge's 442 are 221 pairs with 220 quads between them, the last pair
    // repeating the first.
    const Case cases[] = {
        {sky(), 768, 11 * 64 * 2},
        {ground(), 936, 12 * 72 * 2},
        {ridge(ridges[0]), 442, 220 * 2},
        {haze(hazeBands[0]), 194, 96 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh.name);
        EXPECT_EQ(c.mesh.positions.size(), c.vertices);
        EXPECT_EQ(c.mesh.indices.size() / 3, c.triangles);
        expectWellFormed(c.mesh);
    }
}

TEST(Landscape, SkyFacesInwardAndRunsUpTheTexture) {
    const LandscapeMesh dome = sky();
    for (std::size_t i = 0; i < dome.positions.size(); ++i) {
        EXPECT_NEAR(length(dome.positions[i]), 45, 1e-3);
        // The dome is centred on the origin, so a position is also the outward direction and a
        // negative product means the normal points inwards.
        EXPECT_LT(dot(dome.positions[i], dome.normals[i]), 0);
    }
    EXPECT_EQ(dome.uvs.front().y, 0) << "below the horizon clamps to the first stop";
    EXPECT_NEAR(dome.uvs.back().y, 1, 1e-3);
}

TEST(Landscape, RidgesCloseTheirRingAndNeverTouchTheGround) {
    for (const Ridge& shape : ridges) {
        SCOPED_TRACE(shape.seed);
        const LandscapeMesh mesh = ridge(shape);
        // The seam's two vertices are repeated rather than shared, so that the texture can end at
        // 1 there instead of running back to its start.
        EXPECT_EQ(mesh.positions[0], mesh.positions[440]);
        EXPECT_EQ(mesh.positions[1], mesh.positions[441]);
        EXPECT_EQ(mesh.uvs[441].x, 1);
        const std::array<float, ridgeColumns> profile = ridgeProfile(shape.seed, shape.jaggedness);
        // About 0.033. It is computed with floatmath::pow because the last check below compares
        // for exact equality.
        const float floor = floatmath::pow(0.08f, 1.35f);
        EXPECT_GE(*std::min_element(profile.begin(), profile.end()), floor);
        for (std::size_t c = 0; c < ridgeColumns; ++c)
            EXPECT_EQ(mesh.positions[2 * c + 1].y, profile[c] * shape.height);
    }
    // The far ridge's deepest valleys are cut off at the floor.
    const std::array<float, ridgeColumns> far = ridgeProfile(ridges[0].seed, ridges[0].jaggedness);
    // Equality shows that the floor is really reached; the check in the loop would also pass if no
    // valley came near it.
    EXPECT_EQ(*std::min_element(far.begin(), far.end()), floatmath::pow(0.08f, 1.35f));
}

TEST(Landscape, PalettesShareTheShapesAndDifferInColour) {
    const LandscapePalette& light = LandscapePalette::light();
    const LandscapePalette& dark = LandscapePalette::dark();
    EXPECT_EQ(&light, &LandscapePalette::light()) << "made once";
    EXPECT_EQ(light.skyTop, LandscapeColor::rgb(0x2DB8D6));
    EXPECT_FLOAT_EQ(dark.ridge(2).blue, 0x63 / 255.0f);
    EXPECT_EQ(light.ridge(7), light.ridge(2)) << "a missing ridge colour is the last";
    EXPECT_NE(ridgeStops(light, light.ridge(ridges[0].color)), ridgeStops(dark, dark.ridge(ridges[0].color)));

    // Halfway, red is 0 + 0.5 and blue is 1 - 0.5. These values are exact in binary, so plain
    // equality holds.
    const LandscapeColor middle = LandscapeColor{0, 0.5f, 1}.blended(0.5f, {1, 0.5f, 0});
    EXPECT_EQ(middle, (LandscapeColor{0.5f, 0.5f, 0.5f}));
    const std::vector<GradientStop> stops = skyStops(light);
    EXPECT_EQ(stops[2].color, light.skyTop.blended(0.55f, light.horizon));
    for (const auto& list : {skyStops(dark), groundStops(dark), ridgeStops(dark, dark.ridge(0)),
                             hazeOpacityStops(), environmentStops(dark)}) {
        EXPECT_EQ(list.front().position, 0);
        EXPECT_EQ(list.back().position, 1);
        // Strictly rising positions leave no two stops at one place, so each span between
        // neighbours has a width.
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1].position, list[i].position);
    }
}
