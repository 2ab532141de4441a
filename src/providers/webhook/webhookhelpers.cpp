/*
 * Looks up headers and relay query items, turns stored secrets and encoded signatures into bytes,
 * and converts decimal amounts to minor units. verifyStandardWebhook combines several of these: it
 * reads three headers, collects the signatures that decode, computes the HMAC over id, timestamp
 * and body, and leaves the comparison and the time window to acceptSignatureInWindow. The lookups
 * and converters report a missing or malformed value as nullopt, while the verification throws. No
 * function keeps state between calls.
 */
#include "providers/webhook/webhookhelpers.h"

#include "platform/crypto/hmac.h"
#include "providers/http/queryitems.h"
#include "providers/providererror.h"
#include "providers/webhook/numbergrammar.h"
#include "providers/webhook/timestampedsignature.h"
#include "shared/widget/money.h"

#include <openssl/crypto.h>

namespace {

constexpr QStringView standardWebhooksPrefix = u"whsec_";

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// White space that is not a line break.
bool isBlank(QChar c) {
    // QChar::isSpace also accepts line breaks, so each of them is ruled out by hand, including
    // next line (0x85) and the Unicode line and paragraph separators. Spaces, tabs and no-break
    // spaces remain.
    return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != QChar(0x85) &&
           c != QChar(0x2028) && c != QChar(0x2029);
}

// The result is a view into the caller's text and must not outlive it. A line break stops the
// trimming, so blanks behind it stay.
QStringView trimmedBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Gives 0 to 15, or -1 for any other character, which no real digit can produce: 'b' gives 98 - 97
// + 10 = 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QString> headerValue(QStringView name, const HttpHeaders& headers) {
    const QString wanted = name.toString().toLower();
    // The stored keys may have any case, so each one is lower-cased and compared in turn; of two
    // keys that differ only in case, the first reached wins.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().toLower() == wanted)
            return it.value();
    }
    return std::nullopt;
}

std::optional<QString> queryValue(QStringView name, const HttpHeaders& headers) {
    const auto query = headerValue(u"x-kestrel-query", headers);
    if (!query)
        return std::nullopt;
    const auto items = parseQueryItems(*query);
    if (!items)
        return std::nullopt;
    // The first item of that name decides; later duplicates are not looked at.
    for (const QueryItem& item : *items) {
        if (item.name == name)
            return item.value;
    }
    return std::nullopt;
}

QByteArray secretBytes(QByteArrayView stored) {
    // Trimming as a QString removes Unicode white space too. Bytes that are not valid UTF-8 would
    // come back as replacement characters, so a secret has to be text, not raw binary.
    return QString::fromUtf8(stored).trimmed().toUtf8();
}

QByteArray signingKeyBytes(QByteArrayView stored) {
    QString text = QString::fromUtf8(secretBytes(stored));
    // The prefix has to go before decoding, since its underscore is outside the Base64 alphabet
    // and would force the fallback. "whsec_YWJj" becomes "YWJj" and decodes to "abc"; "whsec_abc"
    // leaves three characters, which are no Base64, so their own bytes are the key.
    if (text.startsWith(standardWebhooksPrefix))
        text.remove(0, standardWebhooksPrefix.size());
    const QByteArray remaining = text.toUtf8();
    if (auto decoded = decodeStrictBase64(remaining))
        return *decoded;
    return remaining;
}

std::optional<QByteArray> decodeStrictBase64(QByteArrayView text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    // At most two '=' count as padding. "YQ==" has two, so only "YQ" is checked below; in "A==="
    // the third '=' falls into the checked part and is refused, as is one in the middle.
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text[i]))
            return std::nullopt;
    }
    // Without the abort option Qt skips characters it cannot decode and still returns bytes.
    auto result = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(result.decoded);
}

void verifyStandardWebhook(const HttpHeaders& headers, QByteArrayView body, QByteArrayView key,
                           const QDateTime& now, double toleranceSeconds) {
    const auto id = headerValue(u"webhook-id", headers);
    if (!id)
        throw ProviderError::missingHeader(QStringLiteral("webhook-id"));
    const auto timestampText = headerValue(u"webhook-timestamp", headers);
    if (!timestampText)
        throw ProviderError::missingHeader(QStringLiteral("webhook-timestamp"));
    const auto signatureHeader = headerValue(u"webhook-signature", headers);
    if (!signatureHeader)
        throw ProviderError::missingHeader(QStringLiteral("webhook-signature"));
    // The parsed number serves the time window only; the signed text below uses the header's own
    // characters.
    const auto timestamp = parseFloatingPointLiteral(*timestampText);
    if (!timestamp)
        throw ProviderError::invalidSignature();

    // The header may carry several signatures separated by spaces, such as "v1,AAAA v2,BBBB". A
    // piece without a comma, with another version or with bad Base64 is skipped rather than
    // failing the delivery, so one usable signature is enough to go on.
    QList<QByteArray> presented;
    for (QStringView piece : QStringView(*signatureHeader).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype comma = piece.indexOf(u',');
        if (comma < 0 || piece.first(comma) != u"v1")
            continue;
        if (auto candidate = decodeStrictBase64(piece.sliced(comma + 1).toUtf8()))
            presented.append(std::move(*candidate));
    }
    // The HMAC runs over the exact texts and body bytes received. Printing the timestamp again
    // from its number, or the body from parsed JSON, could change a byte and so the whole result.
    const QByteArray expected =
        crypto::hmacSha256(key, {id->toUtf8(), ".", timestampText->toUtf8(), ".", body});
    acceptSignatureInWindow(presented, expected, *timestamp, now, toleranceSeconds);
}

std::optional<QByteArray> hexDecode(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    // The length is counted in UTF-8 bytes. A non-ASCII character may make it even, but its bytes
    // are then refused as digits.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // The uninitialized buffer is returned only after the loop has written every byte; a bad digit
    // drops it half filled. "4f" gives 4 << 4 | 15 = 79.
    QByteArray decoded(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const int high = hexDigit(bytes[2 * i]);
        const int low = hexDigit(bytes[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded[i] = static_cast<char>(high << 4 | low);
    }
    return decoded;
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths have to
    // leave first.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

std::optional<qint64> decimalToMinorUnits(const std::optional<QString>& text, QStringView currency) {
    if (!text)
        return std::nullopt;
    // " 12.50 USD" is trimmed to "12.50 USD", its number is 5 characters long, and "12.50" becomes
    // 1250 in a currency with two decimals. Text that does not start with a number gives nullopt,
    // not zero.
    const QStringView trimmed = trimmedBlanks(*text);
    const qsizetype length = decimalPrefixLength(trimmed);
    if (length == 0)
        return std::nullopt;
    const auto money = Money::fromDecimal(trimmed.first(length), currency);
    if (!money)
        return std::nullopt;
    return money->minor;
}

std::optional<qint64> decimalToMinorUnits(std::optional<double> amount, QStringView currency) {
    if (!amount)
        return std::nullopt;
    // A failed conversion stays nullopt, so callers can tell an unusable amount from a real zero.
    const auto money = Money::fromDecimal(*amount, currency);
    if (!money)
        return std::nullopt;
    return money->minor;
}
