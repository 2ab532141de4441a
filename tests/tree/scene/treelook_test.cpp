/*
 * Checks the look of the tree: bark texture bytes, colour text, leaf tints and the keys that name
 * a material. materialKeys turns the submeshes of a built piece into keys, and parseLeafKey splits
 * a leaf key back into colour and shade. Colour text that rgbFromHex rejects, such as #FFF, leaves
 * leafColor at its untinted green.
 */
#include "tree/growth/treeentitybuilder.h"
#include "tree/treelook.h"
#include "treefixtures.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(TreeLook, BarkTextureMatchesTheIndependentModel) {
    const QByteArray texels = TreeLook::barkTexture();
    ASSERT_EQ(texels.size(), 4096);
    EXPECT_EQ(QCryptographicHash::hash(texels, QCryptographicHash::Sha256).toHex(),
              "e5514bc8176a412c01d64922e75ddbf5eda4b8ef03628fab76f9754708029754");
    int lowest = 255;
    int grooved = 0;
    // 1024 texels of four bytes form four rows of 256, and the later rows repeat the first one.
    for (int texel = 0; texel < 1024; ++texel) {
        EXPECT_EQ(texels[texel * 4], texels[texel % 256 * 4]) << "rows differ at " << texel;
        // A plain char may be signed, and 225 would then read as -31 and win the minimum.
        const auto grey = static_cast<unsigned char>(texels[texel * 4]);
        lowest = std::min<int>(lowest, grey);
        // Counts in the first row alone; with the repeats the figure would be 4 * 108 = 432.
        grooved += texel < 256 && grey < 255;
        EXPECT_EQ(static_cast<unsigned char>(texels[texel * 4 + 3]), 255);
    }
    EXPECT_EQ(lowest, 225);
    EXPECT_EQ(grooved, 108);
    EXPECT_EQ(TreeLook::barkTexture(), texels);
}

TEST(TreeLook, ColourTextReadsOnlySixHexDigits) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> rgb;
    };
    // Hash signs are stripped from both ends, however many, but not from the middle. The texts
    // with a 0x prefix, a plus sign or a space are six characters long and a lenient hex parser
    // would take them, so checking the length is not enough.
    const Case cases[] = {
        {"#FF9F0A", 0xFF9F0A},    {"##FF9F0A#", 0xFF9F0A},    {"ff9f0a", 0xFF9F0A},
        {"#FFF", std::nullopt},   {"FF9F0", std::nullopt},    {"0x9F0A", std::nullopt},
        {"+FF9F0", std::nullopt}, {" FF9F0", std::nullopt},   {"#FF9G0A", std::nullopt},
        {"", std::nullopt},       {"#F#F9F0A", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<LandscapeColor> read = TreeLook::rgbFromHex(QString::fromLatin1(c.text));
        ASSERT_EQ(read.has_value(), c.rgb.has_value()) << c.text;
        if (c.rgb)
            EXPECT_EQ(*read, LandscapeColor::rgb(*c.rgb)) << c.text;
    }
}

TEST(TreeLook, FoliageMovesAFifthTowardTheAppColour) {
    const LandscapeColor untinted = TreeLook::leafColor(std::nullopt, 2);
    EXPECT_EQ(untinted, (LandscapeColor{0.22f, 0.60f, 0.32f}));
    EXPECT_EQ(TreeLook::leafColor(QStringLiteral("#FFF"), 2), untinted);
    EXPECT_EQ(TreeLook::leafColor(QStringLiteral("0x9F0A"), 2), untinted);
    // A shade of 7 gives the same green as shade 2.
    EXPECT_EQ(TreeLook::leafColor(std::nullopt, 7), untinted);
    const LandscapeColor white = TreeLook::leafColor(QStringLiteral("#FFFFFF"), 0);
    // White lies 0.53 above the base red of 0.47, and a fifth of that gives 0.576.
    EXPECT_FLOAT_EQ(white.red, 0.47f + 0.53f * 0.2f);
    EXPECT_FLOAT_EQ(white.blue, 0.30f + 0.70f * 0.2f);
}

TEST(TreeLook, MaterialKeysFollowTheSubmeshes) {
    TreeGrowth::Input input = appsInput(2, 500, 3);
    input.limbs[1].colorHex = input.limbs[0].colorHex;
    const PreparedTree tree = TreeEntityBuilder::build(input);
    std::set<QString> limbLeaves;
    for (const PreparedTree::Piece& piece : tree.pieces) {
        const QStringList keys = TreeLook::materialKeys(piece, input);
        // Empty submeshes get no key, so the filled ones are counted.
        qsizetype nonEmpty = std::count_if(piece.submeshes.begin(), piece.submeshes.end(),
                                           [](const auto& submesh) { return !submesh.indices.empty(); });
        EXPECT_EQ(keys.size(), nonEmpty);
        if (piece.role.kind == PreparedTree::Role::Kind::foliage) {
            for (const QString& key : keys) {
                if (piece.role.limb)
                    limbLeaves.insert(key);
                else
                    EXPECT_TRUE(key.startsWith(QStringLiteral("leaf:-/"))) << key.toStdString();
            }
        } else {
            for (const QString& key : keys)
                EXPECT_EQ(key, piece.role.kind == PreparedTree::Role::Kind::coins ? TreeLook::coinKey()
                                                                                  : TreeLook::barkKey());
        }
    }
    // Two limbs of one colour share their greens.
    for (const QString& key : limbLeaves)
        EXPECT_TRUE(key.startsWith(QStringLiteral("leaf:#30D158/"))) << key.toStdString();
    EXPECT_LE(limbLeaves.size(), 3u);

    // The lone filled submesh keeps its own shade: the key ends in 1 although it is the first in
    // the list.
    PreparedTree::Piece shadeOne{PreparedTree::Role::foliage(0, 0), {}, {}};
    shadeOne.submeshes.resize(3);
    shadeOne.submeshes[1].indices = {0, 1, 2};
    shadeOne.submeshes[1].material = 1;
    EXPECT_EQ(TreeLook::materialKeys(shadeOne, input), QStringList{QStringLiteral("leaf:#30D158/1")});

    const std::optional<TreeLook::LeafKey> parsed = TreeLook::parseLeafKey(u"leaf:#FF9F0A/2");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->hex, QStringLiteral("#FF9F0A"));
    EXPECT_EQ(parsed->shade, 2);
    // A dash stands for no colour, as in the crown keys above.
    EXPECT_EQ(TreeLook::parseLeafKey(u"leaf:-/0")->hex, std::nullopt);
}
