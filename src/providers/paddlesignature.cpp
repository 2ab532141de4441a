#include "providers/paddlesignature.h"

#include "platform/crypto/hmac.h"
#include "providers/blanktrim.h"
#include "providers/numbergrammar.h"
#include "providers/providererror.h"
#include "providers/webhookhelpers.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <optional>

void verifyPaddleSignature(QStringView header, QByteArrayView body, QByteArrayView key,
                           double toleranceSeconds, const QDateTime& now) {
    std::optional<QStringView> timestampText;
    QList<QByteArray> signatures;
    for (QStringView piece : header.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals <= 0 || equals == piece.size() - 1)
            continue;
        const QStringView name = trimmedOfBlanks(piece.first(equals));
        const QStringView value = trimmedOfBlanks(piece.sliced(equals + 1));
        if (name == u"ts") {
            timestampText = value;
        } else if (name == u"h1") {
            if (auto decoded = hexDecode(value))
                signatures.append(std::move(*decoded));
        }
    }
    const auto timestamp = timestampText ? parseFloatingPointLiteral(*timestampText) : std::nullopt;
    if (!timestamp || signatures.isEmpty())
        throw ProviderError::invalidSignature();

    const QByteArray expected = crypto::hmacSha256(key, timestampText->toUtf8() + ':' + body.toByteArray());
    for (const QByteArray& signature : signatures) {
        if (!constantTimeEquals(signature, expected))
            continue;
        const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
        if (std::abs(nowSeconds - *timestamp) > toleranceSeconds)
            throw ProviderError::timestampOutOfTolerance();
        return;
    }
    throw ProviderError::invalidSignature();
}
