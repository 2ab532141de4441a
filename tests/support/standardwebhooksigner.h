#pragma once

#include "providers/provideradapter.h"

#include <QByteArray>
#include <QString>

// The three Standard Webhooks headers of a delivery signed under `key`, the MAC computed by Python's hmac
// module, plus "x-kestrel-query" when a query is given.
HttpHeaders standardWebhookHeaders(const QByteArray& key, const QByteArray& body, qint64 timestamp,
                                   const QString& query = {});
