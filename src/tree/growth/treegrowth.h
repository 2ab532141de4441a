#pragma once

#include "tree/growth/float3.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The revenue tree's plain values: what a tree grows from, the shape the generator makes of it, and the
// named stage of the whole tree. Sizes are in scene units with y up; the trunk stands on the origin.
namespace TreeGrowth {

struct Limb {
    QUuid id;
    QString colorHex;
    // All-time revenue in major units of the base currency; negative counts as 0.
    double revenue = 0;
    int sales = 0;

    friend bool operator==(const Limb&, const Limb&) = default;
};

struct Input {
    // One per tracked app, in the order of the app list: the order places each limb on the trunk.
    std::vector<Limb> limbs;

    // The sum of the limbs' revenues above zero.
    double total() const;

    friend bool operator==(const Input&, const Input&) = default;
};

struct Stage {
    QString name;
    double floor = 0;
    std::optional<double> next;

    friend bool operator==(const Stage&, const Stage&) = default;
};

struct Branch {
    std::vector<Float3> points;
    std::vector<float> radii;
    // Absent for the trunk and its crown.
    std::optional<int> limb;
    int depth = 0;

    friend bool operator==(const Branch&, const Branch&) = default;
};

struct Puff {
    Float3 center;
    float radius = 0;
    std::optional<int> limb;
    int shade = 0;
    std::uint32_t seed = 0;

    friend bool operator==(const Puff&, const Puff&) = default;
};

struct Coin {
    Float3 position;
    float yaw = 0;
    float radius = 0;
    int limb = 0;

    friend bool operator==(const Coin&, const Coin&) = default;
};

struct Geometry {
    // The trunk, the crown's branches, then each limb's, each group in pre-order.
    std::vector<Branch> branches;
    std::vector<Puff> puffs;
    std::vector<Coin> coins;
    std::vector<Float3> limbOrigins;
    float trunkHeight = 0;
    float crownTop = 0;
    float spread = 0;

    friend bool operator==(const Geometry&, const Geometry&) = default;
};

struct StageRow {
    const char* name;
    double floor;
};

inline constexpr std::array<StageRow, 7> stageTable{{
    {"Seedling", 0},
    {"Sprout", 10},
    {"Sapling", 100},
    {"Young tree", 1000},
    {"Flourishing tree", 10000},
    {"Grand tree", 50000},
    {"Ancient tree", 250000},
}};

// A limb earns one coin for each of these revenues it has reached.
inline constexpr std::array<double, 10> coinThresholds{100,   1000,   5000,   10000,  25000,
                                                       50000, 100000, 250000, 500000, 1000000};

// Floors are inclusive; anything below the second floor, negative totals and NaN included, is the first.
Stage stage(double total);

Geometry geometry(const Input& input);

// The generator's building blocks, exposed for their tests.
std::uint64_t limbSeed(const QUuid& id);
Float3 tilted(Float3 direction, float tilt, float azimuth);
Float3 trunkPoint(std::span<const Float3> trunk, float fraction);
// Bends a direction up so that it points no lower than y = 0.12.
Float3 upward(Float3 direction);

} // namespace TreeGrowth
