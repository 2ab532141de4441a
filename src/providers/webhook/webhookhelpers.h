#pragma once

#include "providers/provideradapter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Shared tools of the adapters for reading deliveries. All are pure: the current time is an argument.

// The header of that name, names compared after lower-casing both.
std::optional<QString> headerValue(QStringView name, const HttpHeaders& headers);

// A query item of the relay URL the provider called, which the core hands over as "x-kestrel-query"; the
// name is compared exactly and the value percent-decoded. None also for an item without a value.
std::optional<QString> queryValue(QStringView name, const HttpHeaders& headers);

// A stored secret as UTF-8 with white space and line breaks trimmed from both ends.
QByteArray secretBytes(QByteArrayView stored);

// The key of a Standard Webhooks secret: without its "whsec_" prefix, Base64-decoded when it is Base64,
// else the text's own bytes.
QByteArray signingKeyBytes(QByteArrayView stored);

// Standard Webhooks: "v1" HMAC-SHA256 over "<id>.<timestamp>.<body>". The signature is checked before the
// time window, so a stale forgery reports a bad signature. Throws ProviderError.
void verifyStandardWebhook(const HttpHeaders& headers, QByteArrayView body, QByteArrayView key,
                           const QDateTime& now, double toleranceSeconds);

// Standard Base64 with its padding: length a multiple of four, no white space, no other character.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text);

// Pairs of hexadecimal digits of either case; none for an odd length or any other character.
std::optional<QByteArray> hexDecode(QStringView text);

// Equality that takes as long whichever byte differs; different lengths are unequal.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

// The decimal at the start of the text (blanks trimmed, anything after the number ignored) in minor units
// of the currency, halves away from zero.
std::optional<qint64> decimalToMinorUnits(const std::optional<QString>& text, QStringView currency);
// A double goes through its shortest round-trip text, so 19.99 gives 1999 cents.
std::optional<qint64> decimalToMinorUnits(std::optional<double> amount, QStringView currency);
