/*
 * Hashes a byte view with one OpenSSL call into a raw 32-byte digest; a failed call or any other
 * length throws std::runtime_error.
 */
#include "platform/crypto/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace crypto {

QByteArray sha256(QByteArrayView bytes) {
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), static_cast<size_t>(bytes.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(), nullptr) != 1 ||
        length != 32) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

} // namespace crypto
