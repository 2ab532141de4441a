#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>

// Checks a "t=<seconds>,v1=<hex>[,v1=<hex>…]" header: HMAC-SHA256 under the key over "<t>.<body>". The
// signature is tested before the time window, so a stale forgery reports a bad signature. Throws
// ProviderError (invalidSignature or timestampOutOfTolerance).
void verifyStripeSignature(QStringView header, QByteArrayView body, QByteArrayView key,
                           double toleranceSeconds, const QDateTime& now);
