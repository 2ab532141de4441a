/*
 * Signs the id, timestamp and body joined by dots, as in "msg_2Kp0test.1700000000.{}", and leaves
 * the query out of the signed text.
 */
#include "support/standardwebhooksigner.h"

#include "support/pythonhmac.h"

HttpHeaders standardWebhookHeaders(const QByteArray& key, const QByteArray& body, qint64 timestamp,
                                   const QString& query) {
    const QByteArray id = "msg_2Kp0test";
    const QByteArray seconds = QByteArray::number(timestamp);
    // The hex digest is decoded first because the header carries Base64 of the 32 raw bytes, not
    // of the 64 hex digits.
    const QByteArray mac = QByteArray::fromHex(pythonHmacHex(key, id + '.' + seconds + '.' + body));
    HttpHeaders headers{{"webhook-id", QString::fromLatin1(id)},
                        {"webhook-timestamp", QString::fromLatin1(seconds)},
                        {"webhook-signature", "v1," + QString::fromLatin1(mac.toBase64())}};
    if (!query.isEmpty())
        headers.insert("x-kestrel-query", query);
    return headers;
}
