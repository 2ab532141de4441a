// The generator: a curved trunk, a small crown on its top and one limb per app, each branching
// recursively with foliage at its tips and coins under a limb's foliage. Every random choice comes from
// seeds fixed by constants and the apps' ids, so the same input always grows the same tree.
#include "tree/growth/treegrowth.h"

#include "tree/growth/floatmath.h"
#include "tree/growth/splitmix64.h"

#include <algorithm>
#include <cmath>

namespace TreeGrowth {
namespace {

using floatmath::pi;
constexpr float goldenAngle = 2.399963f;
constexpr std::uint64_t crownSeed = 0xC0FFEE;
constexpr std::uint64_t foliageKey = 0xA82FF2B8BE75485BULL;
constexpr std::uint64_t coinKey = 0xC01D;
// Upper bound for the summed budgets before each is cut to a whole number; the minimum of 3 per
// limb can exceed it slightly.
constexpr double budgetCap = 9750;
constexpr double unitsPerPuff = 15;

// Turns v about the unit axis by the angle, right-handed.
Float3 rotated(Float3 v, Float3 axis, float angle) {
    // Rodrigues' formula: the part of v along the axis stays and the rest turns, so an axis that
    // is not of unit length would distort the result.
    const float c = floatmath::cos(angle);
    const float s = floatmath::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}

struct Growth {
    Geometry& geometry;
    // Scales foliage size; set before the crown and again before the limbs.
    float vigour = 0;

    // Adds one branch, then its children by recursion, then the foliage paid for by the budget
    // units not handed down. A seed fixes the whole subtree, and depthLimit, the same at every
    // level, ends the recursion.
    void grow(int depth, std::uint64_t seed, std::optional<int> limb, int budget, Float3 start,
              Float3 direction, float length, float radius, float parentRadius, double depthLimit);
    void addFoliage(std::uint64_t seed, std::optional<int> limb, int kept, const std::vector<Float3>& points,
                    const std::vector<Float3>& directions, float branchLength);
};

void Growth::grow(int depth, std::uint64_t seed, std::optional<int> limb, int budget, Float3 start,
                  Float3 direction, float length, float radius, float parentRadius, double depthLimit) {
    // The order of the draws is part of the shape: inserting or swapping one changes the later
    // values of this branch and, through them, its children.
    SplitMix64 random(seed);
    const int segments = depth == 0 ? 7 : 5;
    // The fraction of the depth limit left shortens the last level.
    const float branchLength =
        depth == 0 ? length
                   : std::max(0.015f, length * static_cast<float>(std::clamp(depthLimit - depth, 0.0, 1.0)));

    const float up = random.unit();
    const float bendX = random.unit();
    const float bendZ = random.unit();
    // Added to the heading at every step, so the branch curves steadily; the y part is positive
    // and pulls it upward.
    const Float3 bend{0.05f * (2 * bendX - 1), 0.07f + 0.05f * up, 0.05f * (2 * bendZ - 1)};

    Float3 heading = upward(direction);
    // The first point lies on the parent's axis and the second usually still inside its tube,
    // which hides the joint. The branch proper therefore starts at index 1, and the arrays hold
    // segments + 2 entries.
    std::vector<Float3> points{start, start + heading * std::max(0.001f, 0.6f * parentRadius)};
    std::vector<Float3> directions{heading, heading};
    points.reserve(segments + 2);
    directions.reserve(segments + 2);
    const float step = branchLength / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        heading = upward(normalize(heading + bend));
        points.push_back(points.back() + heading * step);
        directions.push_back(heading);
    }

    // With a limit of 2.6, depths 0 and 1 fork and depth 2 ends, at 60 % of its length. As the
    // limit rises, a new level thus starts tiny and lengthens gradually instead of appearing at
    // full size.
    const bool branches = depthLimit > depth + 1;
    const float tip = branches ? std::max(radius * 0.5f, 0.0025f) : std::max(radius * 0.3f, 0.0018f);
    std::vector<float> radii(points.size(), radius);
    for (std::size_t i = 2; i < radii.size(); ++i) {
        // Runs from 0 at index 1 to 1 at the last point, so the end has exactly the tip radius.
        const float along = static_cast<float>(i - 1) / static_cast<float>(segments);
        radii[i] = radius + (tip - radius) * floatmath::pow(along, 0.85f);
    }
    if (parentRadius > 0) {
        // A slight swelling where the branch leaves its parent.
        radii[0] = 0.9f * radius;
        radii[1] = 1.04f * radius;
    }
    // Stored before the children, which gives the pre-order, and copied because the children and
    // the foliage still read points and radii.
    geometry.branches.push_back({points, radii, limb, depth});

    int kept = budget;
    if (branches) {
        // Gives 2 or 3; the factor 1.99 rules out 4 even for a draw of 1, and at least 2 keeps the
        // division by count - 1 below valid.
        const int count = 2 + static_cast<int>(1.99f * random.unit());
        // No unit is lost: 100 units for 3 children give 33 each and leave 1 here. A child with a
        // share of 0 still grows, but bare.
        const int share = budget / count;
        kept = budget % count;
        for (int i = 0; i < count; ++i) {
            // Three children sit near 0.42, 0.66 and 0.90 of the branch, each shifted by up to
            // 0.05.
            const float position = 0.42f + 0.48f * static_cast<float>(i) / static_cast<float>(count - 1) +
                                   0.05f * (2 * random.unit() - 1);
            const float turn = random.unit();
            const float lean = random.unit();
            const float thickness = random.unit();
            const float reach = random.unit();

            // Splits the position into a segment and a fraction: 0.66 of 7 segments is 4.62, so j
            // = 4 and f = 0.62, between points 5 and 6. The cap on j keeps position 1 inside the
            // last segment.
            const float x = std::clamp(position, 0.0f, 1.0f) * static_cast<float>(segments);
            const int j = std::min(segments - 1, static_cast<int>(std::floor(x)));
            const float f = x - static_cast<float>(j);
            const Float3 attachment = lerp(points[j + 1], points[j + 2], f);
            const Float3 parentDirection = normalize(lerp(directions[j + 1], directions[j + 2], f));
            const float radiusThere = radii[j + 1] + (radii[j + 2] - radii[j + 1]) * f;

            const float azimuth = goldenAngle * static_cast<float>(i) + 1.2f * turn;
            const float tilt = 0.55f + 0.4f * lean;
            const Float3 childDirection =
                upward(normalize(tilted(parentDirection, tilt, azimuth) + Float3{0, 0.08f, 0}));
            // At most 85 % of the parent's radius at the attachment, unless the 0.002 minimum is
            // larger.
            const float childRadius =
                std::max(0.002f, std::min(0.85f * radiusThere,
                                          (1 - 0.35f * position) * radius * (0.62f + 0.08f * thickness)));
            const float childLength = branchLength * (0.6f + 0.18f * reach);
            // Derived from the parent's seed and the child's number, not from the random stream,
            // so draws made inside one child cannot disturb its siblings.
            const std::uint64_t childSeed =
                SplitMix64::mix(seed ^ (static_cast<std::uint64_t>(i + 1) * SplitMix64::gamma));
            grow(depth + 1, childSeed, limb, share, attachment, childDirection, childLength, childRadius,
                 radiusThere, depthLimit);
        }
    }
    // After the children: foliage is in post-order.
    if (kept > 0)
        addFoliage(seed, limb, kept, points, directions, branchLength);
}

// Expects the arrays built by grow, with the stub at index 0, and a positive kept.
void Growth::addFoliage(std::uint64_t seed, std::optional<int> limb, int kept,
                        const std::vector<Float3>& points, const std::vector<Float3>& directions,
                        float branchLength) {
    const int segments = static_cast<int>(points.size()) - 2;
    // 40 units make 2.67, hence 3 blobs at full size; 3 units make 0.2, hence one blob with a
    // fullness of 0.2, which shrinks its radius instead of dropping it.
    const double units = kept / unitsPerPuff;
    const int count = std::max(1, static_cast<int>(std::round(units)));
    const float fullness = std::min(1.0f, static_cast<float>(units));
    // A stream of its own, so a change to the number of draws in grow leaves these values alone.
    SplitMix64 random(SplitMix64::mix(seed ^ foliageKey));
    for (int j = 0; j < count; ++j) {
        // The first blob sits on the tip, the others on the outer 45 % of the branch.
        const float t = j == 0 ? 1.0f : std::clamp(0.55f + 0.45f * random.unit(), 0.0f, 1.0f);
        // For the tip, x equals segments; the cap on k then selects the last segment with f = 1,
        // which is its end point.
        const float x = t * static_cast<float>(segments);
        const int k = std::min(segments - 1, static_cast<int>(std::floor(x)));
        const float f = x - static_cast<float>(k);
        const Float3 base = lerp(points[k + 1], points[k + 2], f);
        const Float3 outward = normalize(lerp(directions[k + 1], directions[k + 2], f));
        const float size = random.unit();
        const float radius = (0.07f + 0.055f * size) * (0.55f + 1.55f * vigour) * (0.45f + 0.55f * fullness);
        // Limited by half the branch length, so blobs on a short twig stay close to it.
        const float scatter = std::min(1.1f * radius, 0.5f * branchLength);
        const float ux = random.unit();
        const float uy = random.unit();
        const float uz = random.unit();
        // The vertical part runs from -0.25 to 0.95, so blobs sit mostly above the branch.
        const Float3 offset{2 * ux - 1, 0.35f + 0.6f * (2 * uy - 1), 2 * uz - 1};
        const Float3 center = base + outward * (0.35f * radius) + offset * scatter;
        const auto puffSeed = static_cast<std::uint32_t>(random.next());
        geometry.puffs.push_back({center, radius, limb, j % 3, puffSeed});
    }
}

// Thresholds are inclusive: 10000 earns 4 coins. Negative revenue and NaN earn none.
int coinCount(double revenue) {
    return static_cast<int>(std::count_if(coinThresholds.begin(), coinThresholds.end(),
                                          [revenue](double threshold) { return threshold <= revenue; }));
}

// Coins hang under the limb's outermost foliage.
void addCoins(Geometry& geometry, std::size_t firstPuff, int limb, double revenue, std::uint64_t seed,
              float g) {
    // The limb's own blobs run from firstPuff to the end of the list, so this must run straight
    // after the limb has grown and its origin has been stored.
    const int earned = coinCount(revenue);
    if (earned == 0 || geometry.puffs.size() == firstPuff)
        return;
    const Float3 origin = geometry.limbOrigins[limb];
    struct Candidate {
        std::size_t puff;
        float distance;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(geometry.puffs.size() - firstPuff);
    for (std::size_t p = firstPuff; p < geometry.puffs.size(); ++p)
        candidates.push_back({p, length(geometry.puffs[p].center - origin)});
    // Stable, so that equal distances keep generation order whatever sort the library uses.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    // Keeps the three farthest blobs per earned coin, or all of them if there are fewer.
    candidates.resize(std::min(candidates.size(), static_cast<std::size_t>(3 * earned)));

    const int count = std::min(earned, static_cast<int>(candidates.size()));
    const float coinRadius = 0.075f + 0.04f * g;
    SplitMix64 random(seed ^ coinKey);
    for (int j = 0; j < count; ++j) {
        const float pick = random.unit();
        const float turn = random.unit();
        // Steps by five through the candidates with a random shift of 0 or 1, wrapping round: for
        // 9 candidates and j = 2, index 10 or 11 becomes 1 or 2.
        const std::size_t index =
            static_cast<std::size_t>(static_cast<int>(std::floor(2 * pick)) + 5 * j) % candidates.size();
        const float yaw = 2 * pi * turn;
        const Puff& puff = geometry.puffs[candidates[index].puff];
        const Float3 out{puff.center.x - origin.x, 0, puff.center.z - origin.z};
        const float outLength = length(out);
        // A blob straight above the origin has no outward direction; the x axis stands in and
        // avoids a division by zero.
        const Float3 e = outLength > 0.0001f ? out / outLength : Float3{1, 0, 0};
        const Float3 position{puff.center.x + 0.55f * puff.radius * e.x,
                              puff.center.y - 0.7f * puff.radius - 0.9f * coinRadius,
                              puff.center.z + 0.55f * puff.radius * e.z};
        geometry.coins.push_back({position, yaw, coinRadius, limb});
    }
}

} // namespace

// FNV-1a over the id's 16 bytes, with the byte's index mixed in after each step. The RFC 4122 byte
// order is the same on every platform, and so is the seed; changing anything here reshapes
// existing trees.
std::uint64_t limbSeed(const QUuid& id) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    const QByteArray bytes = id.toRfc4122();
    for (int i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be sign-extended
        // and change the hash.
        h = (h ^ static_cast<std::uint8_t>(bytes[i])) * 0x100000001B3ULL;
        h ^= static_cast<std::uint64_t>(i);
    }
    return h;
}

Float3 upward(Float3 direction) {
    if (direction.y >= 0.12f)
        return direction;
    const float h = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (h > 0.0001f) {
        // The square root of 1 - 0.12², so the result has unit length and keeps its compass
        // direction.
        constexpr float k = 0.9927739f;
        return {direction.x * k / h, 0.12f, direction.z * k / h};
    }
    // A direction pointing straight down has no horizontal part to keep, so it becomes straight
    // up.
    return {0, 1, 0};
}

Float3 tilted(Float3 direction, float tilt, float azimuth) {
    // A nearly vertical direction is almost parallel to the y axis and their cross product almost
    // zero, so the x axis replaces it. The direction must have unit length, as it also serves as a
    // rotation axis.
    const Float3 reference = std::abs(direction.y) < 0.95f ? Float3{0, 1, 0} : Float3{1, 0, 0};
    const Float3 axis = rotated(normalize(cross(direction, reference)), direction, azimuth);
    return normalize(rotated(direction, axis, tilt));
}

Float3 trunkPoint(std::span<const Float3> trunk, float fraction) {
    const float x = 10 * std::clamp(fraction, 0.0f, 1.0f);
    const int j = std::min(9, static_cast<int>(std::floor(x)));
    return trunk[j + 1] + (trunk[j + 2] - trunk[j + 1]) * (x - static_cast<float>(j));
}

Geometry geometry(const Input& input) {
    Geometry result;
    const double total = input.total();
    // Overall growth from 0 to 1 on a logarithmic scale: a total of 999 gives 0.6, and 99999 or
    // more gives 1.
    const float g = static_cast<float>(std::clamp(std::log10(total + 1) / 5, 0.0, 1.0));
    const double gd = g;

    // The trunk, from a root stub below the ground to its top.
    const float height = 2 * floatmath::pow(g, 0.85f) + 0.32f;
    const float baseRadius = 0.022f + 0.13f * floatmath::pow(g, 0.9f) + 0.05f * (g * g * g);
    const float lean = 0.4f + g;
    const bool flare = g > 0.04f;
    std::vector<Float3> trunk{{0, -0.06f, 0}};
    std::vector<float> trunkRadii{(baseRadius + 0.004f) * (flare ? 1.7f : 1.0f)};
    for (int i = 0; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10;
        // Both offsets are 0 at t = 0, so the trunk meets the ground at the origin whatever its
        // lean.
        const float x = 0.03f * floatmath::sin(2.6f * t + 0.4f) * lean * t - 0.010233158f * (t * t) * height;
        const float z =
            (0.024f * floatmath::cos(2.1f * t) - 0.024f) * lean * t - 0.026916891f * (t * t) * height;
        trunk.push_back({x, height * t, z});
        // Widens the foot by 70 % at the ground; a tenth of the way up, only about 14 % is left.
        const float flaring = flare ? 1 + 0.7f * floatmath::exp(-16 * t) : 1.0f;
        trunkRadii.push_back(((1 - 0.66f * t) * baseRadius + 0.004f) * flaring);
    }
    result.branches.push_back({trunk, trunkRadii, std::nullopt, 0});
    result.trunkHeight = height;

    // Leaf budgets; a rich tree is scaled down to a bounded amount of foliage.
    double trunkBudget = 420 * gd * gd + 300 * gd + 10;
    // Without limbs the total is 0 and the budget would be 10; raising it to 15 gives the bare
    // seedling one full blob.
    if (input.limbs.empty())
        trunkBudget = std::max(trunkBudget, unitsPerPuff);
    std::vector<double> weights;
    std::vector<double> budgets;
    double sum = trunkBudget;
    for (const Limb& limb : input.limbs) {
        // Also turns NaN into 0, which would otherwise spread through the weight into the budgets.
        const double revenue = limb.revenue > 0 ? limb.revenue : 0;
        // Reaches 1 at a revenue of about 39,800; beyond that, revenue no longer adds to the
        // limb's weight.
        const double weight = std::clamp(std::log10(revenue + 1) / 4.6, 0.0, 1.0);
        const double salesUnits = limb.sales > 0 ? 0.7 * std::min(1200, limb.sales) : 0;
        const double budget =
            std::max(3.0, (560 * std::pow(weight, 1.1) + 8 + salesUnits) * (1.2 * gd * gd + 0.7));
        weights.push_back(weight);
        budgets.push_back(budget);
        sum += budget;
    }
    // Applied to the crown and all limbs alike, so their proportions hold: a sum of 19500 halves
    // each budget.
    const double scale = sum > 1 ? std::min(1.0, budgetCap / sum) : 1.0;

    Growth growth{result};
    growth.vigour = std::max(0.12f, g);
    // Equals the trunk's own radius at its top, so the crown continues it without a step.
    const float crownRadius = 0.34f * baseRadius + 0.004f;
    growth.grow(0, crownSeed, std::nullopt, static_cast<int>(trunkBudget * scale), trunk[11],
                normalize(trunk[11] - trunk[10]), (0.14f * g + 0.16f) * height, 0.92f * crownRadius,
                crownRadius, 2 * gd + 0.6);

    growth.vigour = std::max(0.15f, g);
    const auto count = static_cast<double>(input.limbs.size());
    for (std::size_t k = 0; k < input.limbs.size(); ++k) {
        const Limb& limb = input.limbs[k];
        const auto w = static_cast<float>(weights[k]);
        // Evenly between 38 % and 84 % of the trunk, the first app lowest, spread round by the golden angle.
        const auto along = static_cast<float>((static_cast<double>(k) + 0.5) * 0.46 / count + 0.38);
        const Float3 origin = trunkPoint(trunk, along);
        result.limbOrigins.push_back(origin);
        const float theta = goldenAngle * static_cast<float>(k) + 0.6f;
        // Richer limbs lean out further: the slope falls from 45 degrees at w = 0 to about 27 at w
        // = 1.
        const Float3 direction = normalize({floatmath::cos(theta), 1 - 0.5f * w, floatmath::sin(theta)});
        const float limbLength = std::max(0.09f, (0.3f + 0.48f * w) * height * (0.65f + 0.35f * g));
        const float trunkRadius = baseRadius * (1 - 0.66f * along) + 0.004f;
        const float limbRadius = (0.45f + 0.35f * w) * trunkRadius;
        // Ranges from 0.35, a single unforked branch, to 4.35, which forks down to depth 4.
        const double depthLimit = 3.2 * weights[k] + 0.35 + 0.8 * gd * gd;
        // The minimum holds after scaling too, so even a limb without revenue carries foliage.
        const int budget = std::max(3, static_cast<int>(budgets[k] * scale));
        // Must be read before the limb grows, as it marks where that limb's blobs begin.
        const std::size_t firstPuff = result.puffs.size();
        const std::uint64_t seed = limbSeed(limb.id);
        growth.grow(0, seed, static_cast<int>(k), budget, origin, direction, limbLength, limbRadius,
                    trunkRadius, depthLimit);
        addCoins(result, firstPuff, static_cast<int>(k), limb.revenue, seed, g);
    }

    // The bounds start from the trunk and a minimum spread, and blobs can only widen them; spread
    // is measured from the y axis, not from the leaning trunk.
    result.crownTop = height;
    result.spread = 0.4f;
    for (const Puff& puff : result.puffs) {
        result.crownTop = std::max(result.crownTop, puff.center.y + puff.radius);
        const float reach = std::sqrt(puff.center.x * puff.center.x + puff.center.z * puff.center.z);
        result.spread = std::max(result.spread, reach + puff.radius);
    }
    return result;
}

} // namespace TreeGrowth
