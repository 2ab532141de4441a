/*
 * Describes Paddle's header layout to the shared timestamped signature check, which does all the
 * actual verifying.
 */
#include "providers/paddlesignature.h"

#include "providers/timestampedsignature.h"

void verifyPaddleSignature(QStringView header, QByteArrayView body, QByteArrayView key,
                           double toleranceSeconds, const QDateTime& now) {
    verifyTimestampedSignature({u';', u"ts", u"h1", ':'}, header, body, key, toleranceSeconds, now);
}
