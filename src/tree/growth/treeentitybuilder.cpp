/*
 * Turns grown tree geometry into mesh pieces. build() sorts branches, puffs and coins by limb,
 * then adds the trunk, the limbs' bark, the crown's and limbs' foliage and the coins, in that
 * order. The append functions share one convention: they note the submesh's vertex count first,
 * offset their indices by it and write positions relative to the piece's anchor, so many shapes
 * can share one submesh. Puff bumps are drawn from the puff's own seed, so they do not depend on
 * the order of building.
 */
#include "tree/growth/treeentitybuilder.h"

#include "tree/growth/floatmath.h"
#include "tree/growth/splitmix64.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace TreeEntityBuilder {
namespace {

using TreeGrowth::Branch;
using TreeGrowth::Coin;
using TreeGrowth::Puff;
using Submesh = PreparedTree::Submesh;
using Role = PreparedTree::Role;

using floatmath::pi;
constexpr int coinSegments = 28;
// Two faces of a centre and 28 rim vertices, plus a band of 28 pairs, make 114 vertices;
// appendCoin() must add exactly these.
constexpr std::size_t coinVertices = 4 * coinSegments + 2;
// 28 triangles on each face and 56 round the band make 112, or 336 indices.
constexpr std::size_t coinIndices = 4 * coinSegments * 3;

// Thicker branches get more sides. The limits are exclusive: a largest radius of exactly 0.06 gets
// 16 sides, not 22, and an empty list gets 8.
int ringSize(std::span<const float> radii) {
    const float largest = radii.empty() ? 0.0f : *std::max_element(radii.begin(), radii.end());
    if (largest > 0.06f)
        return 22;
    if (largest > 0.025f)
        return 16;
    if (largest > 0.01f)
        return 11;
    return 8;
}

void reserve(Submesh& mesh, std::size_t vertices, std::size_t indices) {
    mesh.positions.reserve(vertices);
    mesh.normals.reserve(vertices);
    mesh.uvs.reserve(vertices);
    mesh.indices.reserve(indices);
}

// A smoothed branch keeps the largest radius of its points, so its ring size is known before smoothing.
std::pair<std::size_t, std::size_t> tubeSize(const Branch& branch) {
    const std::size_t n = branch.points.size();
    // Has to match smoothed(): three samples per segment plus the end point, so 4 points become 10
    // rings.
    const std::size_t rings = n < 3 ? n : 3 * (n - 1) + 1;
    if (rings < 2)
        return {0, 0};
    const auto m = static_cast<std::size_t>(ringSize(branch.radii));
    // A ring has one extra vertex for the texture seam, and the two caps add a centre each. 10
    // rings of 8 sides give 10 · 9 + 2 = 92 vertices and (9 · 16 + 16) · 3 = 480 indices.
    return {rings * (m + 1) + 2, ((rings - 1) * m * 2 + 2 * m) * 3};
}

void addTriangle(Submesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

void addVertex(Submesh& mesh, Float3 position, Float3 normal, Float2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
}

// Sweeps a ring of vertices along the smoothed branch and closes both ends with fans. A branch of
// fewer than two points adds nothing, just as tubeSize() counts it.
void appendTube(Submesh& mesh, const Branch& branch, Float3 origin) {
    const Polyline line = smoothed(branch.points, branch.radii);
    const std::vector<Float3>& p = line.points;
    if (p.size() < 2)
        return;
    const int m = ringSize(line.radii);
    std::vector<std::pair<float, float>> around;
    around.reserve(m + 1);
    // Runs to m inclusive: the last vertex lies on the first but has u = 1, so the texture does
    // not run backwards across the final strip.
    for (int k = 0; k <= m; ++k) {
        const float a = static_cast<float>(k) / static_cast<float>(m) * 2 * pi;
        around.emplace_back(floatmath::cos(a), floatmath::sin(a));
    }

    const Float3 first = normalize(p[1] - p[0]);
    // The reference must not be near parallel to the branch, or the cross product would shrink
    // toward zero. Within about 18° of vertical the x axis takes over: a branch straight up gets
    // the normal (0, 0, -1).
    const Float3 reference = std::abs(first.y) < 0.95f ? Float3{0, 1, 0} : Float3{1, 0, 0};
    Float3 normal = normalize(cross(first, reference));
    Float3 tangent = first;
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const std::size_t last = p.size() - 1;
    float along = 0;
    for (std::size_t j = 0; j <= last; ++j) {
        // Inner points take the direction between both neighbours, which halves the bend there;
        // the ends have just one neighbour.
        const Float3 raw = j == 0 ? p[1] - p[0] : j == last ? p[j] - p[j - 1] : p[j + 1] - p[j - 1];
        const Float3 candidate = normalize(raw);
        // Parallel transport: the frame turns only with a usable tangent, and never twists.
        if (length(candidate) > 0.5f) {
            // Taking away the part of the old normal that lies along the new direction keeps the
            // two perpendicular with the least turning. Where points coincide the candidate is
            // zero, and the previous frame carries on.
            normal = normalize(normal - candidate * dot(normal, candidate));
            tangent = candidate;
        }
        // v is the distance travelled in tree units, not a 0 to 1 share, so the bark keeps its
        // scale on long and short branches alike.
        if (j > 0)
            along += length(p[j] - p[j - 1]);
        const Float3 binormal = cross(tangent, normal);
        for (int k = 0; k <= m; ++k) {
            // Normal and binormal are perpendicular unit vectors, so n has unit length and serves
            // as both offset direction and surface normal.
            const Float3 n = normal * around[k].first + binormal * around[k].second;
            addVertex(mesh, p[j] + n * line.radii[j] - origin, n,
                      {static_cast<float>(k) / static_cast<float>(m), along});
        }
    }
    const auto ring = static_cast<std::uint32_t>(m + 1);
    for (std::uint32_t j = 0; j < last; ++j) {
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(m); ++k) {
            const std::uint32_t v0 = base + j * ring + k;
            const std::uint32_t w0 = v0 + ring;
            addTriangle(mesh, v0, w0, v0 + 1);
            addTriangle(mesh, v0 + 1, w0, w0 + 1);
        }
    }
    const auto baseCap = static_cast<std::uint32_t>(mesh.positions.size());
    // The cap reuses the first ring's vertices, whose normals point sideways; just this centre
    // faces backward.
    addVertex(mesh, p[0] - origin, -first, {0.5f, 0});
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(m); ++k)
        addTriangle(mesh, base + k, base + k + 1, baseCap);
    // A rounded point just beyond the last ring.
    const auto tipCap = static_cast<std::uint32_t>(mesh.positions.size());
    addVertex(mesh, p[last] + tangent * (line.radii[last] * 0.8f) - origin, tangent, {0.5f, along});
    // Index of the last ring's first vertex, for the fan up to the tip.
    const std::uint32_t end = base + static_cast<std::uint32_t>(last) * ring;
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(m); ++k)
        addTriangle(mesh, end + k, tipCap, end + k + 1);
}

// A braced list would copy the submesh's arrays; this moves them.
void addPiece(PreparedTree& tree, Role role, Float3 anchor, Submesh mesh) {
    PreparedTree::Piece& piece = tree.pieces.emplace_back(PreparedTree::Piece{role, anchor, {}});
    piece.submeshes.push_back(std::move(mesh));
}

// Needs at least one point, or 0 / 0 spreads NaN; the callers skip empty groups.
Float3 mean(std::span<const Float3> points) {
    Float3 sum;
    for (const Float3& point : points)
        sum += point;
    return sum / static_cast<float>(points.size());
}

// One group's foliage in chunks by distance from the group's anchor, so that the nearest grow first.
void appendFoliage(PreparedTree& tree, std::optional<int> limb, std::vector<const Puff*> blobs,
                   Float3 anchor) {
    const std::size_t m = blobs.size();
    if (m == 0)
        return;
    std::vector<std::pair<float, const Puff*>> near;
    // Distances are worked out once here, not again in each comparison of the sort.
    near.reserve(m);
    for (const Puff* blob : blobs)
        near.emplace_back(length(blob->center - anchor), blob);
    // Stable: equal distances keep generation order.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The vector was passed by value, so writing the sorted order back leaves the caller's list
    // alone.
    for (std::size_t i = 0; i < m; ++i)
        blobs[i] = near[i].second;
    // A quarter of the blobs, rounded up, so there are at most four chunks: 10 blobs split 3, 3,
    // 3, 1, while 5 split 2, 2, 1 and make three chunks.
    const auto size =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(static_cast<double>(m) * 0.25)));
    int chunk = 0;
    for (std::size_t start = 0; start < m; start += size, ++chunk) {
        const std::size_t end = std::min(m, start + size);
        std::vector<Float3> centers;
        for (std::size_t i = start; i < end; ++i)
            centers.push_back(blobs[i]->center);
        // The chunk grows out of the middle of its own blobs; the group's anchor served just for
        // the sorting.
        const Float3 chunkAnchor = mean(centers);
        std::array<Submesh, 3> shades;
        std::array<std::size_t, 3> blobsOfShade{};
        // Counted beforehand so that the arrays are allocated at full size; a blob takes one whole
        // copy of the unit sphere.
        for (std::size_t i = start; i < end; ++i)
            ++blobsOfShade[blobs[i]->shade % 3];
        for (int shade = 0; shade < 3; ++shade) {
            shades[shade].material = shade;
            reserve(shades[shade], blobsOfShade[shade] * unitSphere().vertices.size(),
                    blobsOfShade[shade] * unitSphere().indices.size());
        }
        for (std::size_t i = start; i < end; ++i)
            appendPuff(shades[blobs[i]->shade % 3], blobs[i]->seed, blobs[i]->center, blobs[i]->radius,
                       chunkAnchor);
        PreparedTree::Piece piece{Role::foliage(limb, chunk), chunkAnchor, {}};
        // Unused shades are dropped, so a submesh's place in the list can differ from its shade,
        // which `material` keeps.
        for (Submesh& shade : shades) {
            if (!shade.positions.empty())
                piece.submeshes.push_back(std::move(shade));
        }
        tree.pieces.push_back(std::move(piece));
    }
}

// Starts from an icosahedron and splits each triangle into four, twice: 12, 42, then 162 vertices
// and 20, 80, then 320 triangles.
Sphere makeUnitSphere() {
    constexpr float phi = 1.618034f;
    Sphere sphere;
    for (const Float3& corner : std::initializer_list<Float3>{{-1, phi, 0},
                                                              {1, phi, 0},
                                                              {-1, -phi, 0},
                                                              {1, -phi, 0},
                                                              {0, -1, phi},
                                                              {0, 1, phi},
                                                              {0, -1, -phi},
                                                              {0, 1, -phi},
                                                              {phi, 0, -1},
                                                              {phi, 0, 1},
                                                              {-phi, 0, -1},
                                                              {-phi, 0, 1}})
        sphere.vertices.push_back(normalize(corner));
    sphere.indices = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                      4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                      6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int pass = 0; pass < 2; ++pass) {
        // Remembers the midpoint of each edge split in this pass, so the two triangles beside it
        // share a vertex. Duplicates would tear the normals that appendPuff() sums per vertex.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Neighbours walk their common edge in opposite directions; ordering the pair gives
            // both the same key.
            const std::pair key{std::min(a, b), std::max(a, b)};
            const auto found = midpoints.find(key);
            if (found != midpoints.end())
                return found->second;
            const auto index = static_cast<std::uint32_t>(sphere.vertices.size());
            // Normalizing lifts the midpoint from the flat edge onto the sphere.
            sphere.vertices.push_back(normalize((sphere.vertices[a] + sphere.vertices[b]) * 0.5f));
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::uint32_t> finer;
        finer.reserve(sphere.indices.size() * 4);
        for (std::size_t i = 0; i < sphere.indices.size(); i += 3) {
            const std::uint32_t a = sphere.indices[i];
            const std::uint32_t b = sphere.indices[i + 1];
            const std::uint32_t c = sphere.indices[i + 2];
            const std::uint32_t ab = midpoint(a, b);
            const std::uint32_t bc = midpoint(b, c);
            const std::uint32_t ca = midpoint(c, a);
            // Three corner triangles and the middle one, wound like the parent.
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        sphere.indices = std::move(finer);
    }
    return sphere;
}

} // namespace

PreparedTree build(const TreeGrowth::Input& input) {
    // The lists below hold pointers into this object, so it has to stay alive and unchanged until
    // the pieces are built.
    const TreeGrowth::Geometry geometry = TreeGrowth::geometry(input);
    PreparedTree tree{input, {}, geometry.crownTop, geometry.spread, 4};
    const std::size_t limbs = input.limbs.size();

    std::vector<const Branch*> crown;
    std::vector<std::vector<const Branch*>> bark(limbs);
    // A branch without a limb belongs to the trunk's piece. The limb number indexes the lists
    // directly, so it must be below the number of limbs.
    for (const Branch& branch : geometry.branches)
        (branch.limb ? bark[*branch.limb] : crown).push_back(&branch);
    // The trunk's piece is added even when it has no branches, so it is the first piece in the
    // list; limbs without bark get none.
    addPiece(tree, Role::trunk(), {}, tubeSubmesh(crown, {}));
    for (std::size_t i = 0; i < limbs; ++i) {
        if (!bark[i].empty())
            addPiece(tree, Role::limbBark(static_cast<int>(i)), geometry.limbOrigins[i],
                     tubeSubmesh(bark[i], geometry.limbOrigins[i]));
    }

    std::vector<const Puff*> crownFoliage;
    std::vector<std::vector<const Puff*>> foliage(limbs);
    for (const Puff& puff : geometry.puffs)
        (puff.limb ? foliage[*puff.limb] : crownFoliage).push_back(&puff);
    // The crown's foliage is ordered from the top of the trunk, a limb's from the limb's origin.
    appendFoliage(tree, std::nullopt, std::move(crownFoliage), {0, geometry.trunkHeight, 0});
    for (std::size_t i = 0; i < limbs; ++i)
        appendFoliage(tree, static_cast<int>(i), std::move(foliage[i]), geometry.limbOrigins[i]);

    std::vector<std::vector<const Coin*>> coins(limbs);
    for (const Coin& coin : geometry.coins)
        coins[coin.limb].push_back(&coin);
    for (std::size_t i = 0; i < limbs; ++i) {
        if (coins[i].empty())
            continue;
        std::vector<Float3> positions;
        for (const Coin* coin : coins[i])
            positions.push_back(coin->position);
        // A limb's coins grow out of their common middle, not out of the limb's origin.
        const Float3 anchor = mean(positions);
        Submesh mesh;
        reserve(mesh, coins[i].size() * coinVertices, coins[i].size() * coinIndices);
        for (const Coin* coin : coins[i])
            appendCoin(mesh, coin->position, coin->yaw, coin->radius, anchor);
        addPiece(tree, Role::coins(static_cast<int>(i)), anchor, std::move(mesh));
    }
    return tree;
}

// A Catmull-Rom curve through all the given points, with two samples added between neighbours.
// Both spans must be equally long; fewer than three points come back as they are.
Polyline smoothed(std::span<const Float3> points, std::span<const float> radii) {
    const std::size_t n = points.size();
    if (n < 3)
        return {{points.begin(), points.end()}, {radii.begin(), radii.end()}};
    Polyline line;
    line.points.reserve(3 * (n - 1) + 1);
    line.radii.reserve(3 * (n - 1) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // At the ends the missing neighbour is replaced by the end point itself, so no index
        // leaves the span.
        const Float3 p0 = points[i == 0 ? 0 : i - 1];
        const Float3 p1 = points[i];
        const Float3 p2 = points[i + 1];
        const Float3 p3 = points[std::min(i + 2, n - 1)];
        // t = 1 is left out because the next segment's t = 0 is the same point; the very last
        // point is added after the loop.
        for (const float t : {0.0f, 1.0f / 3, 2.0f / 3}) {
            const float t2 = t * t;
            const float t3 = t2 * t;
            // At t = 0 this reduces to p1. For points at 0, 1 and 2 on a line, the first segment's
            // sample at t = 1/3 lies at about 0.26.
            const Float3 point = (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                                  (-p0 + p1 * 3 - p2 * 3 + p3) * t3) *
                                 0.5f;
            line.points.push_back(point);
            // Radii are interpolated straight, not along the curve, so none overshoots the given
            // ones; tubeSize() relies on that for its ring size.
            line.radii.push_back(radii[i] + (radii[i + 1] - radii[i]) * t);
        }
    }
    line.points.push_back(points[n - 1]);
    line.radii.push_back(radii[n - 1]);
    return line;
}

// Goes over the branches twice: first to add up the sizes, then to fill arrays that need not grow.
PreparedTree::Submesh tubeSubmesh(std::span<const TreeGrowth::Branch* const> branches, Float3 origin) {
    Submesh mesh;
    std::size_t vertices = 0;
    std::size_t indices = 0;
    for (const Branch* branch : branches) {
        const auto [branchVertices, branchIndices] = tubeSize(*branch);
        vertices += branchVertices;
        indices += branchIndices;
    }
    reserve(mesh, vertices, indices);
    for (const Branch* branch : branches)
        appendTube(mesh, *branch, origin);
    return mesh;
}

Float3 randomDirection(SplitMix64& random) {
    const float x = random.unit();
    const float y = random.unit();
    const float z = random.unit();
    // The small lift in y gives three draws of exactly 0.5 the direction straight up instead of a
    // zero vector.
    return normalize({2 * x - 1, 2 * y - 1 + 0.001f, 2 * z - 1});
}

// Copies the unit sphere, pushes its vertices in and out by three sine waves and rebuilds the
// normals from the bumped surface. The nine direction draws come before the three phases; changing
// that order would reshape the puffs of all seeds.
void appendPuff(Submesh& into, std::uint32_t seed, Float3 center, float radius, Float3 origin) {
    SplitMix64 random(seed);
    std::array<Float3, 3> waves;
    for (Float3& wave : waves)
        wave = randomDirection(random);
    std::array<float, 3> phases;
    for (float& phase : phases)
        phase = random.unit() * 6.28f;

    const Sphere& sphere = unitSphere();
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    for (const Float3& s : sphere.vertices) {
        // The three waves add up to at most 3, so the factor stays between 0.73 and 1.27.
        const float k = 1 + 0.09f * (floatmath::sin(3 * dot(waves[0], s) + phases[0]) +
                                     floatmath::sin(4 * dot(waves[1], s) + phases[1]) +
                                     floatmath::sin(5 * dot(waves[2], s) + phases[2]));
        // Squashed to 82 % of its width in height.
        const Float3 bumped{s.x * k * radius, s.y * k * radius * 0.82f, s.z * k * radius};
        into.positions.push_back(bumped + center - origin);
        // Puffs have no texture coordinates, but an entry is still added to keep the arrays
        // equally long.
        into.uvs.push_back({});
    }
    std::vector<Float3> faces(sphere.vertices.size());
    for (std::size_t i = 0; i < sphere.indices.size(); i += 3) {
        const std::uint32_t a = sphere.indices[i];
        const std::uint32_t b = sphere.indices[i + 1];
        const std::uint32_t c = sphere.indices[i + 2];
        const Float3 pa = into.positions[base + a];
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // larger triangles weigh more in the vertex normal.
        const Float3 face = cross(into.positions[base + b] - pa, into.positions[base + c] - pa);
        faces[a] += face;
        faces[b] += face;
        faces[c] += face;
    }
    for (std::size_t i = 0; i < sphere.vertices.size(); ++i) {
        const Float3 s = sphere.vertices[i];
        // When the summed faces nearly vanish, as with a tiny radius, the sphere's own direction
        // stands in.
        const Float3 surface = length(faces[i]) > 1e-8f ? normalize(faces[i]) : s;
        // Softened toward the sphere, so the bumps read gently.
        into.normals.push_back(normalize(s * 0.3f + surface * 0.7f));
    }
    for (const std::uint32_t index : sphere.indices)
        into.indices.push_back(base + index);
}

// Builds an upright disc whose flat sides face along the yaw direction: yaw 0 faces +x. Faces and
// band have separate vertices, so their normals can differ at the edge.
void appendCoin(Submesh& into, Float3 position, float yaw, float radius, Float3 origin) {
    const float cosYaw = floatmath::cos(yaw);
    const float sinYaw = floatmath::sin(yaw);
    const Float3 facing{cosYaw, 0, sinYaw};
    const Float3 across{-sinYaw, 0, cosYaw};
    const Float3 up{0, 1, 0};
    // Half the thickness: a radius of 0.05 gives a coin 0.012 thick.
    const float half = 0.12f * radius;
    std::array<Float3, coinSegments> rim;
    for (int i = 0; i < coinSegments; ++i) {
        const float a = static_cast<float>(i) / coinSegments * 2 * pi;
        rim[i] = across * floatmath::sin(a) + up * floatmath::cos(a);
    }
    const Float3 local = position - origin;
    for (const float side : {1.0f, -1.0f}) {
        const auto center = static_cast<std::uint32_t>(into.positions.size());
        // The face's centre, moved half the thickness out from the coin's middle; side -1 gives
        // the back.
        const Float3 face = local + facing * (side * half);
        addVertex(into, face, facing * side, {});
        // Rim normals lean outward by about 19°, which makes a flat face shade as if slightly
        // domed.
        for (const Float3& d : rim)
            addVertex(into, face + d * radius, normalize(d * 0.35f + facing * side), {});
        for (std::uint32_t i = 0; i < coinSegments; ++i) {
            const std::uint32_t here = center + 1 + i;
            const std::uint32_t next = center + 1 + (i + 1) % coinSegments;
            // Seen from behind, the rim runs the other way round, so the back swaps two corners to
            // face outward as well.
            if (side > 0)
                addTriangle(into, center, here, next);
            else
                addTriangle(into, center, next, here);
        }
    }
    const auto band = static_cast<std::uint32_t>(into.positions.size());
    // Vertices go in as front and back pairs, so column i has its front at band + 2i and its back
    // one further.
    for (const Float3& d : rim) {
        addVertex(into, local + d * radius + facing * half, d, {});
        addVertex(into, local + d * radius - facing * half, d, {});
    }
    for (std::uint32_t i = 0; i < coinSegments; ++i) {
        const std::uint32_t u0 = band + 2 * i;
        // The modulo joins the last column to the first.
        const std::uint32_t w0 = band + 2 * ((i + 1) % coinSegments);
        addTriangle(into, u0, u0 + 1, w0);
        addTriangle(into, w0, u0 + 1, w0 + 1);
    }
}

// Made on the first call and shared from then on, so the subdivision runs once per process.
const Sphere& unitSphere() {
    static const Sphere sphere = makeUnitSphere();
    return sphere;
}

} // namespace TreeEntityBuilder
