/*
 * Checks Paddle's signature header by passing its separator, field names and joining character to
 * the shared timestamped check.
 */
#include "providers/paddle/paddlesignature.h"

#include "providers/webhook/timestampedsignature.h"

void verifyPaddleSignature(QStringView header, QByteArrayView body, QByteArrayView key,
                           double toleranceSeconds, const QDateTime& now) {
    verifyTimestampedSignature({u';', u"ts", u"h1", ':'}, header, body, key, toleranceSeconds, now);
}
