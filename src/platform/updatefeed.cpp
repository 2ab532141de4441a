/*
 * Parses the update feed and picks the highest release above the running version whose signature
 * verifies. Each entry passes the version test, then the signature, then the page address, and the
 * first failed test drops it. Only a failure at the signature step is reported back, through
 * badlySigned.
 */
#include "platform/updatefeed.h"

#include "platform/crypto/ed25519.h"

#include <nlohmann/json.hpp>

namespace {

std::optional<QString> text(const nlohmann::json& object, const char* key) {
    // Indexing a const json needs the key to exist, so contains() comes first.
    if (!object.contains(key) || !object[key].is_string())
        return std::nullopt;
    return QString::fromStdString(object[key].get<std::string>());
}

std::optional<QByteArray> signatureBytes(const nlohmann::json& entry) {
    const auto signature = text(entry, "signature");
    if (!signature)
        return std::nullopt;
    auto decoded =
        QByteArray::fromBase64Encoding(signature->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

QByteArray signedUpdateText(const QString& version, const QString& build, const QString& page) {
    // The line breaks keep fields apart: version 1.2 with build 34 and version 1.23 with build 4
    // give different bytes.
    return (QStringLiteral("pennyloft-update\n") + version + u'\n' + build + u'\n' + page).toUtf8();
}

namespace {

bool isFeed(const nlohmann::json& root) {
    return root.is_object() && root.contains("entries") && root["entries"].is_array();
}

} // namespace

bool isUpdateFeed(const QByteArray& feed) {
    // With exceptions off, broken JSON parses to a discarded value, which is no object and so no
    // feed.
    return isFeed(nlohmann::json::parse(feed.toStdString(), nullptr, false));
}

NewerEntries newestSignedEntry(const QByteArray& feed, const QByteArray& publicKey,
                               const QVersionNumber& current) {
    const nlohmann::json root = nlohmann::json::parse(feed.toStdString(), nullptr, false);
    NewerEntries found;
    if (!isFeed(root))
        return found;
    for (const nlohmann::json& item : root["entries"]) {
        if (!item.is_object())
            continue;
        const auto version = text(item, "version");
        const auto build = text(item, "build");
        const auto page = text(item, "page");
        const QVersionNumber number = version ? QVersionNumber::fromString(*version) : QVersionNumber();
        // Tested before the signature, so an old entry with a bad one does not set badlySigned.
        if (number.isNull() || number <= current)
            continue;
        const auto signature = signatureBytes(item);
        if (!build || !page || !signature ||
            !crypto::ed25519Verify(publicKey, signedUpdateText(*version, *build, *page), *signature)) {
            found.badlySigned = true;
            continue;
        }
        const QUrl pageURL(*page, QUrl::StrictMode);
        if (!pageURL.isValid() || pageURL.scheme() != u"https" || pageURL.host().isEmpty())
            continue;
        // Feed order does not matter: 1.2, 1.4, 1.3 leaves 1.4, and of equal versions the first
        // stays.
        if (!found.newest || number > found.newest->version)
            found.newest = UpdateEntry{number, *build, pageURL};
    }
    return found;
}
