/*
 * Checks HKDF-SHA256 in its two steps, extract and expand, first against published vectors and
 * then against itself. The table cases feed the extracted key straight into the expansion, so a
 * wrong extraction shows up in both comparisons. The second test expands one key to several
 * lengths and compares each result with a prefix of the longest.
 */
#include "platform/crypto/hkdf.h"

#include <gtest/gtest.h>

namespace {

// Gives the bytes from first up to but not including end. The counter is an int so that end can be
// 0x100: byteRange(0xb0, 0x100) stops after 0xff with 80 bytes, a bound that a byte-wide counter
// could not reach.
QByteArray byteRange(int first, int end) {
    QByteArray bytes;
    for (int byte = first; byte < end; ++byte)
        bytes.append(static_cast<char>(byte));
    return bytes;
}

// RFC 5869 appendix A, test cases 1 to 3: a short output with salt and info, a three-block output from long
// inputs, and the empty salt (HashLen zero bytes) with an empty info.
TEST(Hkdf, ReproducesThePublishedSha256Vectors) {
    struct Case {
        const char* name;
        QByteArray inputKeyMaterial;
        QByteArray salt;
        QByteArray info;
        qsizetype length;
        QByteArray pseudorandomKey;
        QByteArray output;
    } cases[] = {
        {"basic", QByteArray(22, '\x0b'), byteRange(0x00, 0x0d), byteRange(0xf0, 0xfa), 42,
         "077709362c2e32df0ddc3f0dc47bba6390b6c73bb50f9c3122ec844ad7c2b3e5",
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"long inputs", byteRange(0x00, 0x50), byteRange(0x60, 0xb0), byteRange(0xb0, 0x100), 82,
         "06a6b88c5853361a06104c9ceb35b45cef760014904671014a193f40c15fc244",
         "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09da3"
         "275600c"
         "2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
        {"empty salt and info",
         QByteArray(22, '\x0b'),
         {},
         {},
         42,
         "19ef24a32c717b167f33a91d6f648bdf96596776afdb6377ac434c1c293ccb04",
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pseudorandomKey = crypto::hkdfSha256Extract(c.salt, c.inputKeyMaterial);
        EXPECT_EQ(pseudorandomKey.toHex(), c.pseudorandomKey);
        EXPECT_EQ(crypto::hkdfSha256Expand(pseudorandomKey, c.info, c.length).toHex(), c.output);
    }
}

TEST(Hkdf, ExpandsEveryLengthAsAPrefixOfTheLongest) {
    const QByteArray pseudorandomKey = crypto::hkdfSha256Extract("salt", "input");
    // HKDF numbers its blocks with a single byte, which caps the output at 255 blocks of 32 bytes,
    // 8160 in all.
    const QByteArray longest = crypto::hkdfSha256Expand(pseudorandomKey, "info", 255 * 32);
    // The lengths fall just before, on and just after block boundaries, where cutting the last
    // block could go wrong.
    for (const qsizetype length : {1, 31, 32, 33, 64, 65, 255 * 32}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(crypto::hkdfSha256Expand(pseudorandomKey, "info", length), longest.left(length));
    }
    EXPECT_THROW(crypto::hkdfSha256Expand(pseudorandomKey, "info", 255 * 32 + 1), std::invalid_argument);
}

} // namespace
