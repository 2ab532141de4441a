#pragma once

#include "model/providerkind.h"

#include <QByteArray>
#include <QString>

// The id of a stored sale: lowercase hex SHA-256 of the provider's stored text followed directly by the
// provider's event identifier (UTF-8). The same provider event always maps to the same sale.
QString saleEventID(ProviderKind provider, const QString& providerEventID);

QByteArray sha256Digest(const QByteArray& bytes);
// Two lowercase hex digits a byte, in byte order, no separator.
QString sha256Hex(const QByteArray& digest);
