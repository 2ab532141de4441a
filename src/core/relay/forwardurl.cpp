/*
 * Turns typed text into a checked URL: blank text gives no value, and a failed check throws a
 * Problem worded for the user.
 */
#include "core/relay/forwardurl.h"

namespace ForwardURL {

std::optional<QUrl> validateForwardURL(const QString& text, const QUrl& relayBaseURL) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") ||
        url.host(QUrl::FullyEncoded).isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
        throw Problem(
            QStringLiteral("Use a full https:// URL, like https://api.example.com/apple/notifications."));
    // Both hosts are compared in encoded form, so an internationalised name matches its Punycode
    // spelling. A relay address without a host skips this check.
    const QString relayHost = relayBaseURL.host(QUrl::FullyEncoded);
    if (!relayHost.isEmpty() && relayHost.compare(url.host(QUrl::FullyEncoded), Qt::CaseInsensitive) == 0)
        throw Problem(QStringLiteral("That's a Pennyloft URL. Enter the URL your own server used before."));
    return url;
}

} // namespace ForwardURL
