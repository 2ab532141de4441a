/*
 * Computes the bark's pixels and the leaf tints, and turns mesh pieces into material keys. A key
 * is text that carries what its material needs: materialKeys gets the limb's colour text from
 * limbColorHex and has leafKey write it beside the shade, and parseLeafKey splits such a key again
 * so that leafColor can be given both parts. The colour text is checked only in leafColor, through
 * rgbFromHex, so unreadable text still makes a usable key and ends as the plain green.
 */
#include "tree/treelook.h"

#include "tree/growth/splitmix64.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TreeLook {

namespace {

constexpr std::array<LandscapeColor, 3> leafGreens{
    {{0.47f, 0.82f, 0.30f}, {0.33f, 0.72f, 0.30f}, {0.22f, 0.60f, 0.32f}}};

const QString leafPrefix = QStringLiteral("leaf:");
const QString noColor = QStringLiteral("-");

} // namespace

QByteArray barkTexture() {
    std::array<float, barkTextureWidth> value;
    value.fill(1.0f);
    SplitMix64 random(0xBA4C);
    for (int groove = 0; groove < 18; ++groove) {
        // Centre, width and depth are drawn from one sequence, so adding or reordering draws
        // changes every later groove.
        const int center = static_cast<int>(std::floor(256 * random.unit()));
        const int half = static_cast<int>(std::floor(5 * random.unit()));
        const float depth = 0.025f + 0.04f * random.unit();
        for (int t = -(half + 1); t <= half + 1; ++t) {
            // The groove is deepest at its centre and fades linearly to both sides: with half = 2,
            // t runs from -3 to 3 and fall goes 0.25, 0.5, 0.75, 1 and back down.
            const float fall = 1 - static_cast<float>(std::abs(t)) / static_cast<float>(half + 2);
            // Wraps around the width so that the left and right edges join without a seam: centre
            // 1 with t = -3 lands on column 254. Adding 256 first keeps the remainder from being
            // negative.
            value[static_cast<std::size_t>((center + t + 256) % 256)] -= fall * depth;
        }
    }
    QByteArray texels(barkTextureWidth * barkTextureHeight * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(texels.data());
    for (int row = 0; row < barkTextureHeight; ++row)
        for (std::size_t x = 0; x < value.size(); ++x) {
            // Overlapping grooves add their depths, so the sum is clamped before it is narrowed to
            // a byte.
            const auto grey = static_cast<unsigned char>(std::floor(std::clamp(value[x], 0.0f, 1.0f) * 255));
            *out++ = grey;
            *out++ = grey;
            *out++ = grey;
            *out++ = 255;
        }
    return texels;
}

std::optional<LandscapeColor> rgbFromHex(QStringView text) {
    while (text.startsWith(u'#'))
        text = text.mid(1);
    while (text.endsWith(u'#'))
        text.chop(1);
    if (text.size() != 6)
        return std::nullopt;
    // Only digits: a number reader would also take blanks, a sign or "0x".
    std::uint32_t value = 0;
    for (const QChar c : text) {
        const int digit = QStringView(&c, 1).toInt(nullptr, 16);
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return LandscapeColor::rgb(value);
}

LandscapeColor leafColor(const std::optional<QString>& hex, int shade) {
    const LandscapeColor base = leafGreens[static_cast<std::size_t>(std::clamp(shade, 0, 2))];
    const std::optional<LandscapeColor> app = hex ? rgbFromHex(*hex) : std::nullopt;
    if (!app)
        return base;
    // Each channel moves a fifth of the distance: a base red of 0.47 with an app red of 1.0 gives
    // 0.47 + 0.53 × 0.2 = 0.576.
    return {base.red + (app->red - base.red) * 0.2f, base.green + (app->green - base.green) * 0.2f,
            base.blue + (app->blue - base.blue) * 0.2f};
}

std::optional<QString> limbColorHex(std::optional<int> limb, const TreeGrowth::Input& input) {
    if (!limb || *limb < 0 || static_cast<std::size_t>(*limb) >= input.limbs.size())
        return std::nullopt;
    return input.limbs[static_cast<std::size_t>(*limb)].colorHex;
}

QString barkKey() {
    return QStringLiteral("bark");
}

QString coinKey() {
    return QStringLiteral("coin");
}

QString leafKey(const std::optional<QString>& hex, int shade) {
    return leafPrefix + hex.value_or(noColor) + u'/' + QString::number(shade);
}

std::optional<LeafKey> parseLeafKey(QStringView key) {
    if (!key.startsWith(leafPrefix))
        return std::nullopt;
    const QStringView rest = key.mid(leafPrefix.size());
    // The last slash is the separator because the colour text is not validated and may hold
    // slashes itself: "leaf:a/b/2" gives "a/b" and shade 2.
    const qsizetype slash = rest.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const QStringView hex = rest.left(slash);
    // A shade that is not a number reads as 0, the first green.
    LeafKey parsed{hex == noColor ? std::nullopt : std::optional<QString>(hex.toString()),
                   rest.mid(slash + 1).toInt()};
    return parsed;
}

QStringList materialKeys(const PreparedTree::Piece& piece, const TreeGrowth::Input& input) {
    QStringList keys;
    for (const PreparedTree::Submesh& submesh : piece.submeshes) {
        if (submesh.indices.empty())
            continue;
        switch (piece.role.kind) {
        case PreparedTree::Role::Kind::foliage:
            keys.append(leafKey(limbColorHex(piece.role.limb, input), submesh.material));
            break;
        case PreparedTree::Role::Kind::coins:
            keys.append(coinKey());
            break;
        case PreparedTree::Role::Kind::trunk:
        case PreparedTree::Role::Kind::limbBark:
            keys.append(barkKey());
            break;
        }
    }
    return keys;
}

} // namespace TreeLook
