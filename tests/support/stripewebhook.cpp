/*
 * Builds a completed-checkout event body and the signature header that goes with it, both fixed by
 * their arguments alone.
 */
#include "support/stripewebhook.h"

#include "platform/crypto/hmac.h"

QByteArray stripeCheckoutBody(const QString& eventID, qint64 amountMinor, const QDateTime& created) {
    // Every %1 takes the id, so evt_1 also gives cs_evt_1 and pi_evt_1.
    return QStringLiteral(R"({"id":"%1","type":"checkout.session.completed","created":%2,"livemode":true,)"
                          R"("data":{"object":{"id":"cs_%1","mode":"payment","payment_status":"paid",)"
                          R"("amount_total":%3,"currency":"usd","payment_intent":"pi_%1"}}})")
        .arg(eventID)
        .arg(created.toSecsSinceEpoch())
        .arg(amountMinor)
        .toUtf8();
}

QByteArray stripeSignatureHeader(const QByteArray& secret, const QByteArray& body, const QDateTime& at) {
    const QByteArray timestamp = QByteArray::number(at.toSecsSinceEpoch());
    // The signature covers the timestamp, a dot and the body, so changing either one breaks it.
    return "t=" + timestamp + ",v1=" + crypto::hmacSha256(secret, timestamp + "." + body).toHex();
}
