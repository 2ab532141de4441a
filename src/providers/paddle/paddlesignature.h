#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>

// Checks a "ts=<seconds>;h1=<hex>[;h1=<hex>…]" header: HMAC-SHA256 under the key over "<ts>:<body>". The
// signature is tested before the time window, so a stale forgery reports a bad signature. Throws
// ProviderError (invalidSignature or timestampOutOfTolerance).
void verifyPaddleSignature(QStringView header, QByteArrayView body, QByteArrayView key,
                           double toleranceSeconds, const QDateTime& now);
