#pragma once

#include "tree/growth/landscapepalette.h"
#include "tree/growth/preparedtree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// How the tree is dressed: the bark's groove texture, the foliage greens tinted toward each app's colour,
// and the keys under which the scene makes each material once.
namespace TreeLook {

inline constexpr int barkTextureWidth = 256;
inline constexpr int barkTextureHeight = 4;

// 256 × 4 RGBA texels of lengthwise grooves, the same bytes on every run.
QByteArray barkTexture();

// Exactly six hexadecimal digits once every "#" at either end is removed; anything else gives none.
std::optional<LandscapeColor> rgbFromHex(QStringView text);

// The shade's green (clamped to 0…2), a fifth of the way toward the colour when it reads.
LandscapeColor leafColor(const std::optional<QString>& hex, int shade);

// The limb's colour text when the index names one of the input's limbs.
std::optional<QString> limbColorHex(std::optional<int> limb, const TreeGrowth::Input& input);

// "bark", "coin", or "leaf:" with the colour text ("-" for none), "/" and the shade.
QString barkKey();
QString coinKey();
QString leafKey(const std::optional<QString>& hex, int shade);
// The shade of a leaf key's colour text, for making its material.
struct LeafKey {
    std::optional<QString> hex;
    int shade = 0;
};
std::optional<LeafKey> parseLeafKey(QStringView key);

// The material key of each non-empty submesh of the piece, in submesh order.
QStringList materialKeys(const PreparedTree::Piece& piece, const TreeGrowth::Input& input);

} // namespace TreeLook
