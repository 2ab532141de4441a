/*
 * Builds list pages from stored JSON objects and leaves the sending to the base class.
 * handleRequest() reads the query, filters the list, skips past the cursor, cuts a page and
 * registers it as the canned answer for this very request. The base class then records the request
 * and finds that page.
 */
#include "support/fakestripeapi.h"

#include "providers/http/queryitems.h"

#include <QHttpServerRequest>

FakeStripeAPI::FakeStripeAPI() = default;

void FakeStripeAPI::setList(const QString& path, nlohmann::json objects) {
    m_lists.insert(path, std::move(objects));
}

bool FakeStripeAPI::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QUrl url = request.url();
    const QString path = url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    const auto list = m_lists.constFind(path);
    if (list == m_lists.cend())
        return FakeProviderAPI::handleRequest(request, socket);

    qsizetype limit = 10;
    std::optional<QString> startingAfter;
    std::optional<qint64> after;
    std::optional<qint64> since;
    QStringList types;
    for (const QueryItem& item : parseQueryItems(query).value_or(QList<QueryItem>{})) {
        const QString value = item.value.value_or(QString());
        if (item.name == u"limit")
            limit = value.toLongLong();
        else if (item.name == u"starting_after")
            startingAfter = value;
        else if (item.name == u"created[gt]")
            after = value.toLongLong();
        else if (item.name == u"created[gte]")
            since = value.toLongLong();
        else if (item.name == u"types[]")
            types.append(value);
    }

    nlohmann::json matching = nlohmann::json::array();
    for (const nlohmann::json& object : *list) {
        // An object without "created" passes the time filters, to show what a reader does with it.
        const auto created =
            object.contains("created") ? std::optional(object["created"].get<qint64>()) : std::nullopt;
        const QString type = QString::fromStdString(object.value("type", std::string()));
        // With a bound of 100, an object created at 100 is dropped by "created[gt]" and kept by
        // "created[gte]".
        if ((created && after && *created <= *after) || (created && since && *created < *since) ||
            (!types.isEmpty() && !types.contains(type)))
            continue;
        matching.push_back(object);
    }
    size_t first = 0;
    if (startingAfter) {
        while (first < matching.size() &&
               QString::fromStdString(matching[first].value("id", std::string())) != *startingAfter)
            ++first;
        // Steps past the cursor object itself. An id that is not in the filtered list leaves first
        // beyond the end, so the page is empty.
        ++first;
    }
    nlohmann::json page{{"object", "list"}, {"data", nlohmann::json::array()}, {"has_more", false}};
    for (size_t i = first; i < matching.size(); ++i) {
        // Reached only while another object is left: 12 matches with limit 10 give ten and
        // has_more true, and the next page gives two and false.
        if (page["data"].size() == static_cast<size_t>(limit)) {
            page["has_more"] = true;
            break;
        }
        page["data"].push_back(matching[i]);
    }
    // The key has to be put together as the base class does it, or its lookup would miss the page.
    respondJSON(query.isEmpty() ? path : path + u'?' + query, QByteArray::fromStdString(page.dump()));
    return FakeProviderAPI::handleRequest(request, socket);
}
