/*
 * Derives keys with HKDF on top of HMAC-SHA256: extract condenses the input into one 32-byte key,
 * and expand chains HMAC blocks from such a key.
 */
#include "platform/crypto/hkdf.h"

#include "platform/crypto/hmac.h"

#include <stdexcept>

namespace crypto {

namespace {

constexpr qsizetype hashSize = 32;

} // namespace

QByteArray hkdfSha256Extract(QByteArrayView salt, QByteArrayView inputKeyMaterial) {
    return hmacSha256(salt, inputKeyMaterial);
}

QByteArray hkdfSha256Expand(QByteArrayView pseudorandomKey, QByteArrayView info, qsizetype length) {
    // The block counter is one byte and starts at 1, which allows 255 blocks, or 8160 bytes.
    if (length < 0 || length > 255 * hashSize)
        throw std::invalid_argument("HKDF-SHA256 cannot expand to that length");
    QByteArray output;
    output.reserve(length);
    QByteArray block;
    for (int counter = 1; output.size() < length; ++counter) {
        const char counterByte = static_cast<char>(counter);
        // The first block chains from an empty one. A length of 44 takes two rounds: 32 bytes,
        // then the first 12 of the second block.
        block = hmacSha256(pseudorandomKey, {block, info, QByteArrayView(&counterByte, 1)});
        output.append(block.first(std::min(hashSize, length - output.size())));
    }
    return output;
}

} // namespace crypto
