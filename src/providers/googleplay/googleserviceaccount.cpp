#include "providers/googleplay/googleserviceaccount.h"

#include "platform/qtjson.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

using Failure = GoogleServiceAccount::Failure;

QString failureText(Failure::Case errorCase) {
    switch (errorCase) {
    case Failure::Case::notAServiceAccount:
        return QStringLiteral("That isn't a service account JSON key (type \"service_account\" with "
                              "client_email and private_key).");
    case Failure::Case::badPrivateKey:
        return QStringLiteral("The key file's private key couldn't be read.");
    case Failure::Case::signingFailed:
        break;
    }
    return QStringLiteral("Couldn't sign the token request with this key.");
}

QString base64URL(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isLineBreak(QChar character) {
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

GoogleServiceAccount::Failure::Failure(Case errorCase)
    : TypedError(failureText(errorCase))
    , m_case(errorCase) {}

QUrl GoogleServiceAccount::googleTokenEndpoint() {
    return QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
}

QString GoogleServiceAccount::androidPublisherScope() {
    return QStringLiteral("https://www.googleapis.com/auth/androidpublisher");
}

GoogleServiceAccount::GoogleServiceAccount(const QString& json)
    : tokenURL(googleTokenEndpoint()) {
    const auto parsed = nlohmann::json::parse(json.toStdString(), nullptr, false);
    if (!parsed.is_object()) {
        throw Failure(Failure::Case::notAServiceAccount);
    }
    const auto text = [&parsed](const char* key) -> std::optional<QString> {
        const auto member = parsed.find(key);
        if (member == parsed.end() || !member->is_string()) {
            return std::nullopt;
        }
        return member->get<QString>();
    };
    const auto type = text("type");
    const auto email = text("client_email");
    const auto key = text("private_key");
    if (type != QStringLiteral("service_account") || !email || !key) {
        throw Failure(Failure::Case::notAServiceAccount);
    }
    clientEmail = *email;
    privateKeyPEM = *key;
}

QString GoogleServiceAccount::signedAssertion(const QString& scope, const QDateTime& date) const {
    // Integer division truncates toward zero, before 1970 too.
    const qint64 issuedAt = date.toMSecsSinceEpoch() / 1000;
    const nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    const nlohmann::json claims = {{"iss", clientEmail},
                                   {"scope", scope},
                                   {"aud", tokenURL.toString(QUrl::FullyEncoded)},
                                   {"iat", issuedAt},
                                   {"exp", issuedAt + 3600}};
    const QString signingInput = jwtSegment(header) + u'.' + jwtSegment(claims);
    const auto signer = privateKeyFromPEM(privateKeyPEM);
    const auto signature = signer.signSha256(signingInput.toUtf8());
    if (!signature) {
        throw Failure(Failure::Case::signingFailed);
    }
    return signingInput + u'.' + base64URL(*signature);
}

QByteArray readDERElement(quint8 expectedTag, DERCursor& cursor) {
    const auto& bytes = cursor.bytes;
    const auto byteAt = [&bytes](qsizetype index) { return static_cast<quint8>(bytes.at(index)); };
    qsizetype position = cursor.position;
    if (position < 0 || position >= bytes.size() || byteAt(position) != expectedTag) {
        throw Failure(Failure::Case::badPrivateKey);
    }
    ++position;
    if (position >= bytes.size()) {
        throw Failure(Failure::Case::badPrivateKey);
    }
    const quint8 first = byteAt(position++);
    quint64 length = first;
    if (first >= 0x80) {
        // The long form with one to four length bytes; 0x80 (indefinite) and longer counts are refused.
        const int count = first & 0x7f;
        if (count < 1 || count > 4 || bytes.size() - position < count) {
            throw Failure(Failure::Case::badPrivateKey);
        }
        length = 0;
        for (int index = 0; index < count; ++index) {
            length = (length << 8) | byteAt(position++);
        }
    }
    if (length > static_cast<quint64>(bytes.size() - position)) {
        throw Failure(Failure::Case::badPrivateKey);
    }
    const auto content = bytes.mid(position, static_cast<qsizetype>(length));
    cursor.position = position + static_cast<qsizetype>(length);
    return content;
}

QByteArray unwrapPKCS8(const QByteArray& der) {
    DERCursor outer{der};
    const QByteArray info = readDERElement(0x30, outer);
    DERCursor inner{info};
    readDERElement(0x02, inner);
    readDERElement(0x30, inner);
    return readDERElement(0x04, inner);
}

crypto::RsaSigner privateKeyFromPEM(const QString& pem) {
    QString body;
    QString line;
    const auto endLine = [&body, &line] {
        if (!line.isEmpty() && !line.startsWith(QStringLiteral("-----"))) {
            body += line;
        }
        line.clear();
    };
    for (const QChar character : pem) {
        if (isLineBreak(character)) {
            endLine();
        } else {
            line += character;
        }
    }
    endLine();
    const auto der = decodeStrictBase64(body.toUtf8());
    if (!der) {
        throw Failure(Failure::Case::badPrivateKey);
    }
    const bool isPKCS1 = pem.contains(QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"));
    const auto signer = crypto::RsaSigner::fromPkcs1DER(isPKCS1 ? *der : unwrapPKCS8(*der));
    if (!signer) {
        throw Failure(Failure::Case::badPrivateKey);
    }
    return *signer;
}

QString jwtSegment(const nlohmann::json& object) {
    return base64URL(QByteArray::fromStdString(object.dump()));
}
