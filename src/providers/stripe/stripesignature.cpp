/*
 * Binds the shared timestamped check to Stripe's layout: comma-separated entries, and a dot
 * between timestamp and body.
 */
#include "providers/stripe/stripesignature.h"

#include "providers/webhook/timestampedsignature.h"

void verifyStripeSignature(QStringView header, QByteArrayView body, QByteArrayView key,
                           double toleranceSeconds, const QDateTime& now) {
    verifyTimestampedSignature({u',', u"t", u"v1", '.'}, header, body, key, toleranceSeconds, now);
}
