#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

using HeaderPairs = QList<std::pair<QByteArray, QByteArray>>;

// A provider's API on 127.0.0.1: it records every request and answers from canned responses looked up by
// "path?query" first, then by path alone; anything else gets 404. It speaks https with the shared test
// certificate (trusted in this process when the server starts), or plain http when asked.
class FakeProviderAPI : public QAbstractHttpServer {
    Q_OBJECT

public:
    enum class Scheme { https, http };

    struct Response {
        int status = 200;
        QByteArray body;
        HeaderPairs headers;
    };

    struct Request {
        QByteArray method;
        QString path;
        QString query; // without "?", as sent
        HeaderPairs headers;
        QByteArray body;

        // The first header of that name, compared without regard to case.
        std::optional<QByteArray> header(QByteArrayView name) const;
    };

    explicit FakeProviderAPI(Scheme scheme = Scheme::https, QObject* parent = nullptr);

    // "https://127.0.0.1:<port>" (or "localhost" as the host), without a path.
    QUrl baseURL(const QString& host = QStringLiteral("127.0.0.1")) const;
    // The base with this path and query, e.g. url("/v1/events?limit=1").
    QUrl url(const QString& pathAndQuery, const QString& host = QStringLiteral("127.0.0.1")) const;

    // Later calls for the same key replace the answer.
    void respond(const QString& pathAndQuery, Response response);
    void respondJSON(const QString& pathAndQuery, const QByteArray& json, int status = 200);

    const QList<Request>& requests() const { return m_requests; }

signals:
    void requestReceived();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Scheme m_scheme;
    quint16 m_port = 0;
    QHash<QString, Response> m_responses;
    QList<Request> m_requests;
};
