#include "providers/webhook/hexhmacsignature.h"

#include "platform/crypto/hmac.h"
#include "providers/providererror.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

QString trimmedOfBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

void verifyHexHMACSignature(const HttpHeaders& headers, const QString& headerName, QByteArrayView body,
                            QByteArrayView key) {
    const auto header = headerValue(headerName, headers);
    const QString signature = header ? trimmedOfBlanks(*header) : QString();
    if (signature.isEmpty())
        throw ProviderError::missingHeader(headerName);
    const auto presented = hexDecode(signature);
    if (!presented || !constantTimeEquals(*presented, crypto::hmacSha256(key, body)))
        throw ProviderError::invalidSignature();
}
