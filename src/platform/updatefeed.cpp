#include "platform/updatefeed.h"

#include "platform/crypto/ed25519.h"

#include <nlohmann/json.hpp>

namespace {

std::optional<QString> text(const nlohmann::json& object, const char* key) {
    if (!object.contains(key) || !object[key].is_string())
        return std::nullopt;
    return QString::fromStdString(object[key].get<std::string>());
}

} // namespace

QByteArray signedUpdateText(const QString& version, const QString& build, const QString& page) {
    return (QStringLiteral("pennyloft-update\n") + version + u'\n' + build + u'\n' + page).toUtf8();
}

namespace {

bool isFeed(const nlohmann::json& root) {
    return root.is_object() && root.contains("entries") && root["entries"].is_array();
}

} // namespace

bool isUpdateFeed(const QByteArray& feed) {
    return isFeed(nlohmann::json::parse(feed.toStdString(), nullptr, false));
}

std::optional<UpdateEntry> newestSignedEntry(const QByteArray& feed, const QByteArray& publicKey,
                                             const QVersionNumber& current) {
    const nlohmann::json root = nlohmann::json::parse(feed.toStdString(), nullptr, false);
    if (!isFeed(root))
        return std::nullopt;
    std::optional<UpdateEntry> newest;
    for (const nlohmann::json& item : root["entries"]) {
        if (!item.is_object())
            continue;
        const auto version = text(item, "version");
        const auto build = text(item, "build");
        const auto page = text(item, "page");
        const auto signature = text(item, "signature");
        if (!version || !build || !page || !signature)
            continue;
        const auto decoded =
            QByteArray::fromBase64Encoding(signature->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded ||
            !crypto::ed25519Verify(publicKey, signedUpdateText(*version, *build, *page), *decoded))
            continue;
        const QUrl pageURL(*page, QUrl::StrictMode);
        const QVersionNumber number = QVersionNumber::fromString(*version);
        if (!pageURL.isValid() || pageURL.scheme() != u"https" || pageURL.host().isEmpty() || number.isNull())
            continue;
        if (number > current && (!newest || number > newest->version))
            newest = UpdateEntry{number, *build, pageURL};
    }
    return newest;
}
