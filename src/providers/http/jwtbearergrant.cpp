#include "providers/http/jwtbearergrant.h"

#include "providers/http/queryitems.h"

#include <QSet>
#include <QString>

namespace {

// Only the RFC 3986 unreserved characters stay as they are.
QByteArray formEncoded(QStringView text) {
    return text.toUtf8().toPercentEncoding();
}

} // namespace

QByteArray jwtBearerGrantBody(QStringView assertion) {
    return QByteArrayLiteral("grant_type=") + formEncoded(jwtBearerGrantType) +
           QByteArrayLiteral("&assertion=") + formEncoded(assertion);
}

bool isJWTBearerGrantBody(QByteArrayView body) {
    const auto items = parseQueryItems(QString::fromUtf8(body));
    if (!items || items->size() != 2)
        return false;
    const QSet<QString> names{items->at(0).name, items->at(1).name};
    if (names != QSet<QString>{QStringLiteral("grant_type"), QStringLiteral("assertion")})
        return false;
    for (const QueryItem& item : *items) {
        if (item.name == u"grant_type" && item.value != QStringView(jwtBearerGrantType).toString())
            return false;
        if (item.name == u"assertion" && (!item.value || item.value->isEmpty()))
            return false;
    }
    return true;
}
