/*
 * Fills a buffer byte by byte from Qt's system generator and encodes it; 32 bytes, for example,
 * give 43 characters.
 */
#include "core/relay/urlsafetoken.h"

#include <QByteArray>
#include <QRandomGenerator>

QString randomURLSafeToken(int byteCount) {
    QByteArray bytes(byteCount, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& byte : bytes)
        byte = static_cast<char>(random->bounded(256));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
