#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QStringView>

// How a provider writes a "timestamp plus hex HMAC" signature header, e.g. "t=…,v1=…" or "ts=…;h1=…".
struct TimestampedSignatureFormat {
    QChar entrySeparator;
    QStringView timestampName;
    QStringView signatureName;
    char joiner; // between the timestamp and the body in the signed text
};

// Checks every signature of the header against HMAC-SHA256(key, timestamp + joiner + body), then the time
// window: invalidSignature when none matches, timestampOutOfTolerance when one matches outside the window.
void verifyTimestampedSignature(const TimestampedSignatureFormat& format, QStringView header,
                                QByteArrayView body, QByteArrayView key, double toleranceSeconds,
                                const QDateTime& now);

// Accepts when one of the presented signatures equals the expected one and the timestamp lies within the
// window around now. Signatures are compared first, so a stale forgery reports invalidSignature.
void acceptSignatureInWindow(const QList<QByteArray>& presented, QByteArrayView expected, double timestamp,
                             const QDateTime& now, double toleranceSeconds);
