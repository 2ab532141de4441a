#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <optional>
#include <utility>

class QIODevice;

// One HTTP request as the read-only gate sees it.
struct HttpRequest {
    QString method; // empty reads as GET
    QUrl url;       // empty: no URL
    std::optional<QByteArray> body;
    // Never sent: the gate refuses a stream because it cannot inspect it first.
    QIODevice* bodyStream = nullptr;
    QMap<QString, QString> headers;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

// An HTTP answer of any status, with the whole body.
struct HttpResponse {
    int statusCode = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl url; // the URL that gave this answer

    // The first header of that name, compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// Sends exactly one request and never follows a redirect: redirects are the gate's decision. Throws
// NetworkError for transport failures.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual QCoro::Task<HttpResponse> perform(HttpRequest request) const = 0;
};
