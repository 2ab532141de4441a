#include "core/relay/relaybaseurl.h"

#include "platform/buildinfo.h"
#include "platform/userdefaults.h"

#include <QHostAddress>

namespace {

bool isLoopbackHost(const QString& host) {
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

} // namespace

QUrl defaultRelayBaseURL(const UserDefaults& defaults) {
    const QUrl builtIn(BuildInfo::defaultRelayBaseURL);
    const std::optional<QString> text = defaults.string(QStringLiteral("relayBaseURL"));
    if (!text)
        return builtIn;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return builtIn;
    // Plain http would carry the device token in the clear; only a relay on this machine may use it.
    if (url.scheme() == QLatin1String("https") ||
        (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host())))
        return url;
    return builtIn;
}
