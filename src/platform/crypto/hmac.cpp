#include "platform/crypto/hmac.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace crypto {

QByteArray hmacSha256(QByteArrayView key, QByteArrayView message) {
    // OpenSSL refuses a null key pointer even for length zero.
    static const unsigned char emptyKey = 0;
    const auto* keyData = key.isEmpty() ? &emptyKey : reinterpret_cast<const unsigned char*>(key.data());
    QByteArray code(32, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, keyData, static_cast<size_t>(key.size()),
                  reinterpret_cast<const unsigned char*>(message.data()), static_cast<size_t>(message.size()),
                  reinterpret_cast<unsigned char*>(code.data()), static_cast<size_t>(code.size()),
                  &length) == nullptr ||
        length != 32) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return code;
}

} // namespace crypto
