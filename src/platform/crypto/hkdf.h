#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace crypto {

// HKDF-SHA256 (RFC 5869) in its two halves, as HPKE's labelled steps need them.
// Extract: the 32-byte pseudorandom key of the salt (empty means 32 zero bytes) and the input key material.
QByteArray hkdfSha256Extract(QByteArrayView salt, QByteArrayView inputKeyMaterial);
// Expand: `length` bytes (at most 255 × 32) from a pseudorandom key and the info.
QByteArray hkdfSha256Expand(QByteArrayView pseudorandomKey, QByteArrayView info, qsizetype length);

} // namespace crypto
