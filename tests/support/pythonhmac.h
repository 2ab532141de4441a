#pragma once

#include <QByteArray>
#include <QByteArrayView>

// HMAC-SHA256 in lower-case hex, computed by Python's hmac module in a child process, so that signature
// tests do not check the code against itself.
QByteArray pythonHmacHex(QByteArrayView key, QByteArrayView message);
