#pragma once

#include <QByteArrayView>

namespace crypto {

// Ed25519 (RFC 8032) verification of `signature` (64 bytes) over `message` with a raw 32-byte public key.
// False for keys or signatures of the wrong size.
bool ed25519Verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);

} // namespace crypto
