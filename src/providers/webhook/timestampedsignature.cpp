/*
 * Verifies a header that carries a timestamp and one or more signatures. The entries are read
 * first, then one HMAC is computed over timestamp, joiner and body, and acceptSignatureInWindow
 * compares it with each presented signature before looking at the clock. Success is a plain
 * return; failure is a thrown ProviderError.
 */
#include "providers/webhook/timestampedsignature.h"

#include "platform/crypto/hmac.h"
#include "providers/providererror.h"
#include "providers/webhook/blanktrim.h"
#include "providers/webhook/numbergrammar.h"
#include "providers/webhook/webhookhelpers.h"

#include <cmath>
#include <optional>

void verifyTimestampedSignature(const TimestampedSignatureFormat& format, QStringView header,
                                QByteArrayView body, QByteArrayView key, double toleranceSeconds,
                                const QDateTime& now) {
    std::optional<QStringView> timestampText;
    QList<QByteArray> signatures;
    for (QStringView entry : header.split(format.entrySeparator, Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals <= 0 || equals == entry.size() - 1)
            continue;
        const QStringView name = trimmedOfBlanks(entry.first(equals));
        const QStringView value = trimmedOfBlanks(entry.sliced(equals + 1));
        if (name == format.timestampName) {
            // A repeated timestamp replaces the earlier one, whereas signatures add up.
            timestampText = value;
        } else if (name == format.signatureName) {
            // A signature that does not decode is skipped, so another entry can still match.
            if (auto decoded = hexDecode(value))
                signatures.append(std::move(*decoded));
        }
    }
    // The parsed number serves only the time window; the HMAC takes the timestamp's text as sent,
    // since "5" and "5.0" sign differently.
    const auto timestamp = timestampText ? parseFloatingPointLiteral(*timestampText) : std::nullopt;
    if (!timestamp || signatures.isEmpty())
        throw ProviderError::invalidSignature();

    // The signed text is never put together: a 20 KB body would be copied for every delivery.
    const QByteArray expected =
        crypto::hmacSha256(key, {timestampText->toUtf8(), QByteArrayView(&format.joiner, 1), body});
    acceptSignatureInWindow(signatures, expected, *timestamp, now, toleranceSeconds);
}

void acceptSignatureInWindow(const QList<QByteArray>& presented, QByteArrayView expected, double timestamp,
                             const QDateTime& now, double toleranceSeconds) {
    for (const QByteArray& signature : presented) {
        if (!constantTimeEquals(signature, expected))
            continue;
        const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
        // The window runs both ways and includes its edge: with a tolerance of 300, a timestamp
        // 300 seconds ahead or behind passes and 301 throws.
        if (std::abs(nowSeconds - timestamp) > toleranceSeconds)
            throw ProviderError::timestampOutOfTolerance();
        return;
    }
    throw ProviderError::invalidSignature();
}
