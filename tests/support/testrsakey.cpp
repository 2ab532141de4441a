/*
 * Makes an RSA key pair in a temporary directory by running the openssl program, and keeps the
 * private key in two PEM forms. The key files stay on disk for the object's lifetime, because the
 * DER export and signature verification read them again on each call. A failed key command throws.
 */
#include "support/testrsakey.h"

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <stdexcept>

TestRsaKey::TestRsaKey() {
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    runOpenSSL({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key});
    // Without "-out" the key goes to standard output, which is what runOpenSSL returns.
    m_pkcs8PEM = QString::fromLatin1(runOpenSSL({"pkey", "-in", key}));
    // OpenSSL 3 writes PKCS #8 here too unless "-traditional" asks for the PKCS #1 form.
    m_pkcs1PEM = QString::fromLatin1(runOpenSSL({"rsa", "-in", key, "-traditional"}));
    runOpenSSL({"pkey", "-in", key, "-pubout", "-out", m_dir.filePath(QStringLiteral("public.pem"))});
}

QByteArray TestRsaKey::pkcs8DER() const {
    return runOpenSSL(
        {"pkcs8", "-topk8", "-nocrypt", "-in", m_dir.filePath(QStringLiteral("key.pem")), "-outform", "DER"});
}

bool TestRsaKey::verifies(const QByteArray& message, const QByteArray& signature) const {
    QFile messageFile(m_dir.filePath(QStringLiteral("message.bin")));
    QFile signatureFile(m_dir.filePath(QStringLiteral("signature.bin")));
    if (!messageFile.open(QIODevice::WriteOnly) || messageFile.write(message) != message.size() ||
        !signatureFile.open(QIODevice::WriteOnly) || signatureFile.write(signature) != signature.size()) {
        throw std::runtime_error("cannot write the files to verify");
    }
    // Closing flushes QFile's buffers; otherwise openssl could read files that are still short or
    // empty.
    messageFile.close();
    signatureFile.close();
    QProcess process;
    process.start(QStringLiteral("openssl"),
                  {"dgst", "-sha256", "-verify", m_dir.filePath(QStringLiteral("public.pem")), "-signature",
                   signatureFile.fileName(), messageFile.fileName()});
    process.waitForFinished();
    // openssl exits with a non-zero code for a signature it rejects, so a mismatch gives false,
    // while files that cannot be written throw.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString TestRsaKey::serviceAccountJSON(const QString& clientEmail, const QString& privateKeyPEM) {
    // Dumping the JSON escapes the PEM's line breaks as \n. The token address uses the reserved
    // .invalid domain, which never resolves.
    const nlohmann::json key = {{"type", "service_account"},
                                {"project_id", "pennyloft-test"},
                                {"client_email", clientEmail.toStdString()},
                                {"private_key", privateKeyPEM.toStdString()},
                                {"token_uri", "https://elsewhere.invalid/token"}};
    return QString::fromStdString(key.dump());
}

QByteArray TestRsaKey::runOpenSSL(const QStringList& arguments) const {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
    }
    return process.readAllStandardOutput();
}
