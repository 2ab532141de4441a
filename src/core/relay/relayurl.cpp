#include "core/relay/relayurl.h"

QUrl relayRequestURL(const QUrl& baseURL, const QString& encodedRelativePath) {
    QString path = baseURL.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString relative = encodedRelativePath;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    QUrl url = baseURL;
    url.setPath(path + QLatin1Char('/') + relative, QUrl::TolerantMode);
    return url;
}

std::optional<QString> endpointPathSegment(const QString& endpointID) {
    // Dot segments would climb out of "v1/endpoints/"; QUrl decodes "%2E" back to ".", so they are refused.
    if (endpointID.isEmpty() || endpointID == QLatin1String(".") || endpointID == QLatin1String(".."))
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(endpointID));
}
