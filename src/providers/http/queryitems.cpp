#include "providers/http/queryitems.h"

#include <QUrl>

namespace {

std::optional<QString> percentDecoded(QStringView text) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    QString decoded = QString::fromUtf8(bytes);
    // A decoded sequence that is not UTF-8 has no text.
    if (decoded.toUtf8() != bytes)
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<QList<QueryItem>> parseQueryItems(QStringView query) {
    QUrl check;
    check.setQuery(query.toString(), QUrl::StrictMode);
    if (!check.isValid())
        return std::nullopt;
    QList<QueryItem> items;
    if (query.isEmpty())
        return items;
    for (QStringView piece : query.split(u'&')) {
        const qsizetype equals = piece.indexOf(u'=');
        const auto name = percentDecoded(equals < 0 ? piece : piece.first(equals));
        if (!name)
            return std::nullopt;
        QueryItem item{*name, std::nullopt};
        if (equals >= 0) {
            item.value = percentDecoded(piece.sliced(equals + 1));
            if (!item.value)
                return std::nullopt;
        }
        items.append(std::move(item));
    }
    return items;
}
