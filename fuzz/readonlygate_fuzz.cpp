#include "providers/http/jwtbearergrant.h"
#include "providers/http/readonlyhttpclient.h"
#include "providers/http/readonlyviolation.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Lines of the input: method, URL, body, then "name: value" headers.
HttpRequest requestFrom(const QByteArray& input) {
    const QList<QByteArray> lines = input.split('\n');
    HttpRequest request;
    request.method = QString::fromUtf8(lines.value(0));
    request.url = QUrl(QString::fromUtf8(lines.value(1)));
    if (lines.size() > 2 && !lines[2].isEmpty())
        request.body = lines[2];
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(QString::fromUtf8(lines[i].first(colon)),
                                   QString::fromUtf8(lines[i].sliced(colon + 1).trimmed()));
    }
    return request;
}

// RFC 9110's token, and a value that cannot end its field early.
bool isOneField(const QString& name, const QString& value) {
    static const QString punctuation = QStringLiteral("!#$%&'*+-.^_`|~");
    if (name.isEmpty() || value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(u'\0')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() > 0x7E || !(c.isLetterOrNumber() || punctuation.contains(c)))
            return false;
    }
    return true;
}

bool isBodilessGet(const HttpRequest& request) {
    return (request.method.isEmpty() || request.method.toUpper() == u"GET") &&
           (!request.body || request.body->isEmpty()) && request.url.scheme().toLower() == u"https";
}

bool isTheTokenPost(const HttpRequest& request) {
    static const QStringList overrides = {"x-http-method-override", "x-http-method", "x-method-override"};
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (overrides.contains(it.key().trimmed().toLower()))
            return false;
    }
    return request.method.toUpper() == u"POST" && request.url.scheme().toLower() == u"https" &&
           request.url.host().toLower() == u"oauth2.googleapis.com" && request.url.path() == u"/token" &&
           request.url.port(443) == 443 && !request.url.hasQuery() && request.body &&
           isJWTBearerGrantBody(*request.body);
}

} // namespace

// Whatever the gate lets through must be, as it would be sent, a bodiless https GET or the one token POST,
// each header one well-formed field.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ReadOnlyHTTPClient gate({ReadOnlyPOSTRule::googleOAuthToken()});
    const HttpRequest request =
        requestFrom(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        gate.validateRequest(request);
    } catch (const ReadOnlyViolation&) {
        return 0;
    }
    if (!isBodilessGet(request) && !isTheTokenPost(request))
        std::abort();
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (!isOneField(it.key(), it.value()))
            std::abort();
    }
    return 0;
}
