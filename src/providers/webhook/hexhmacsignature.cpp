/*
 * Checks one header's hex value against the HMAC-SHA256 of the raw body, returning quietly on a
 * match and throwing otherwise.
 */
#include "providers/webhook/hexhmacsignature.h"

#include "platform/crypto/hmac.h"
#include "providers/providererror.h"
#include "providers/webhook/blanktrim.h"
#include "providers/webhook/webhookhelpers.h"

void verifyHexHMACSignature(const HttpHeaders& headers, const QString& headerName, QByteArrayView body,
                            QByteArrayView key) {
    const auto header = headerValue(headerName, headers);
    const QString signature = header ? trimmedOfBlanks(*header).toString() : QString();
    if (signature.isEmpty())
        throw ProviderError::missingHeader(headerName);
    const auto presented = hexDecode(signature);
    // A value that does not decode is refused before any HMAC is computed.
    if (!presented || !constantTimeEquals(*presented, crypto::hmacSha256(key, body)))
        throw ProviderError::invalidSignature();
}
