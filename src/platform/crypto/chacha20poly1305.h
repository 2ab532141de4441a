#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace crypto {

// ChaCha20-Poly1305 AEAD (RFC 8439): 32-byte key, 12-byte nonce, 16-byte tag appended to the ciphertext.
namespace chacha20poly1305 {

inline constexpr qsizetype keySize = 32;
inline constexpr qsizetype nonceSize = 12;
inline constexpr qsizetype tagSize = 16;

// The ciphertext followed by its tag.
QByteArray seal(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plaintext);
// The plaintext, or no value when the tag does not verify (a wrong key, nonce or aad, or altered bytes).
std::optional<QByteArray> open(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad,
                               QByteArrayView sealed);

} // namespace chacha20poly1305

} // namespace crypto
