/*
 * Turns the bytes read so far from a socket into one request, or reports that more are needed or
 * that they cannot be parsed. The parser keeps no state between calls, so a caller passes the
 * whole buffer again as it grows. The upgrade and bearer checks read the header map that parsing
 * fills and depend on its lower-case names.
 */
#include "support/testrelayhttprequest.h"

#include <QList>

TestRelayHttpRequest::Status TestRelayHttpRequest::parse(const QByteArray& buffer, bool headOnly,
                                                         TestRelayHttpRequest& request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // The 64 KiB limit applies only while the blank line that ends the head has not arrived.
    if (headEnd < 0)
        return buffer.size() > 64 * 1024 ? Status::malformed : Status::incomplete;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return Status::malformed;
    request = {};
    request.method = requestLine[0];
    const QByteArray& target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    request.rawPath = question < 0 ? target : target.left(question);
    if (question >= 0)
        request.query = target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return Status::malformed;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        // Joining also makes a repeated Content-Length unusable: two headers of 5 become "5, 5",
        // which fails the number check below.
        request.headers[name] = request.headers.contains(name) ? request.headers[name] + ", " + value : value;
    }
    if (headOnly)
        return Status::complete;
    bool numeric = true;
    const qsizetype length = request.headers.value("content-length", "0").toLongLong(&numeric);
    if (!numeric || length < 0)
        return Status::malformed;
    if (buffer.size() < headEnd + 4 + length)
        return Status::incomplete;
    // Bytes past the declared length are left out of the body: with a length of 3, "abcde" gives
    // "abc".
    request.body = buffer.mid(headEnd + 4, length);
    return Status::complete;
}

bool TestRelayHttpRequest::isWebSocketUpgrade() const {
    return method == "GET" && headers.value("upgrade").toLower() == "websocket";
}

QByteArray TestRelayHttpRequest::bearerToken() const {
    const QByteArray authorization = headers.value("authorization");
    return authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray();
}
