#pragma once

#include <QByteArrayView>

namespace crypto {

// Ed25519 (RFC 8032) verification of `signature` (64 bytes) over `message` with a raw 32-byte public key.
// False for keys or signatures of the wrong size.
bool ed25519Verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);

// Whether the bytes are a raw Ed25519 public key as OpenSSL takes one: exactly 32 bytes it imports.
bool isEd25519PublicKey(QByteArrayView publicKey);

} // namespace crypto
