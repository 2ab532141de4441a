#pragma once

#include <QByteArray>
#include <QMap>

#include <optional>

// One HTTP/1.1 request as the test relay reads it off a socket.
struct TestRelayHttpRequest {
    QByteArray method;
    // The path as sent, still percent-encoded, and the query when the target had a "?".
    QByteArray rawPath;
    std::optional<QByteArray> query;
    // Names in lower case; repeated headers joined with ", ".
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    enum class Status { incomplete, complete, malformed };

    // Reads the head (and, unless `headOnly`, the body by Content-Length) from the start of `buffer`.
    static Status parse(const QByteArray& buffer, bool headOnly, TestRelayHttpRequest& request);

    bool isWebSocketUpgrade() const;
    // The token of an "Authorization: Bearer …" header; empty when there is none.
    QByteArray bearerToken() const;
};
