#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>

namespace crypto {

// HMAC-SHA256 (RFC 2104) of the message under the key; 32 bytes. Any key length, the empty key included.
QByteArray hmacSha256(QByteArrayView key, QByteArrayView message);
// The same of the parts one after another, without joining them first.
QByteArray hmacSha256(QByteArrayView key, std::initializer_list<QByteArrayView> parts);

} // namespace crypto
