#pragma once

#include "providers/provideradapter.h"

#include <QByteArrayView>
#include <QString>

// A header holding the hexadecimal HMAC-SHA256 of the raw body (either case, blanks around it ignored).
// Throws ProviderError: missingHeader with the name when absent or blank, invalidSignature otherwise.
void verifyHexHMACSignature(const HttpHeaders& headers, const QString& headerName, QByteArrayView body,
                            QByteArrayView key);
