#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace crypto {

// SHA-256 (FIPS 180-4) of the bytes; 32 bytes.
QByteArray sha256(QByteArrayView bytes);

} // namespace crypto
