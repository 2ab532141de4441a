#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace crypto {

// HMAC-SHA256 (RFC 2104) of the message under the key; 32 bytes. Any key length, the empty key included.
QByteArray hmacSha256(QByteArrayView key, QByteArrayView message);

} // namespace crypto
