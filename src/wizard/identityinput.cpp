/*
 * Sorts typed text by narrowing: what does not parse as an address is a name, and an address that
 * neither store rule claims is a website. It works on the text alone and fetches nothing.
 */
#include "wizard/identityinput.h"

#include <QRegularExpression>
#include <QUrlQuery>

std::optional<IdentityInput> classifyIdentityInput(const QString& text, const IdentityHosts& hosts) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const IdentityInput name{IdentityInput::Name{trimmed}};
    if (!trimmed.contains(u'.') || trimmed.contains(u' '))
        return name;
    const QUrl url(trimmed.startsWith(u"http") ? trimmed : QStringLiteral("https://") + trimmed,
                   QUrl::StrictMode);
    if (!url.isValid())
        return name;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return name;

    if (host.endsWith(hosts.appStore.toLower()) || host.endsWith(hosts.iTunes.toLower())) {
        // The digits are sought in the whole text: "/app/id12345" yields "12345". A store link
        // without them falls through to Website.
        static const QRegularExpression appID(QStringLiteral("id(\\d{5,})"));
        const QRegularExpressionMatch match = appID.match(trimmed);
        if (match.hasMatch())
            return IdentityInput{IdentityInput::AppStore{match.captured(1), url}};
    }
    if (host == hosts.googlePlay.toLower()) {
        const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto& [key, value] : items) {
            if (key != u"id")
                continue;
            if (!value.isEmpty())
                return IdentityInput{IdentityInput::GooglePlay{value, url}};
            // Only the first "id" counts; if it is empty, the link becomes a Website.
            break;
        }
    }
    return IdentityInput{IdentityInput::Website{url}};
}
