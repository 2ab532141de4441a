/*
 * Hands key and message to Python as hex, since command-line arguments cannot carry arbitrary
 * bytes such as NUL, and returns the printed digest without its newline.
 */
#include "support/pythonhmac.h"

#include <QProcess>
#include <QStringList>

#include <stdexcept>

QByteArray pythonHmacHex(QByteArrayView key, QByteArrayView message) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib, hmac, sys; "
                                 "print(hmac.new(bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2]), "
                                 "hashlib.sha256).hexdigest())"),
                  QString::fromLatin1(key.toByteArray().toHex()),
                  QString::fromLatin1(message.toByteArray().toHex())});
    // A missing python3, a timeout and a non-zero exit all throw, so no caller compares against an
    // empty digest.
    if (!python.waitForFinished() || python.exitCode() != 0)
        throw std::runtime_error("python3 could not compute the HMAC");
    return python.readAllStandardOutput().trimmed();
}
