/*
 * Hashes provider text and event identifier into a sale's id; changing their order or encoding
 * would stop repeats matching stored ids.
 */
#include "model/saleidentity.h"

#include "platform/crypto/sha256.h"

QString saleEventID(ProviderKind provider, const QString& providerEventID) {
    return sha256Hex(sha256Digest((storedText(provider) + providerEventID).toUtf8()));
}

QByteArray sha256Digest(const QByteArray& bytes) {
    return crypto::sha256(bytes);
}

QString sha256Hex(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex());
}
