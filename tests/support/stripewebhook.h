#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A paid one-time Stripe checkout as Stripe sends it, and the header that signs it.
QByteArray stripeCheckoutBody(const QString& eventID, qint64 amountMinor, const QDateTime& created);
QByteArray stripeSignatureHeader(const QByteArray& secret, const QByteArray& body, const QDateTime& at);
