/*
 * Serves canned HTTP answers on a local port and keeps a record of what was asked. The constructor
 * sets up TLS if wanted and starts listening; from then on a request goes through handleRequest(),
 * which records it, looks up an answer stored by respond() and writes it out. Answers can be added
 * or replaced between requests, as the lookup happens anew each time.
 */
#include "support/fakeproviderapi.h"

#include "support/testcertificate.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

#include <stdexcept>

std::optional<QByteArray> FakeProviderAPI::Request::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

FakeProviderAPI::FakeProviderAPI(Scheme scheme, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_scheme(scheme) {
    if (scheme == Scheme::https) {
        const TestCertificate& certificate = TestCertificate::shared();
        // TLS has to be in place before listen(), which settles what kind of connection is
        // accepted.
        certificate.trustInThisProcess();
        sslSetup(certificate.serverConfiguration());
    }
    // Without a port given, the system picks a free one, so several servers can run at once; 0
    // means failure.
    m_port = listen(QHostAddress::LocalHost);
    if (m_port == 0)
        throw std::runtime_error("fake provider API could not listen on 127.0.0.1");
}

QUrl FakeProviderAPI::baseURL(const QString& host) const {
    QUrl base;
    base.setScheme(m_scheme == Scheme::https ? QStringLiteral("https") : QStringLiteral("http"));
    base.setHost(host);
    base.setPort(m_port);
    return base;
}

QUrl FakeProviderAPI::url(const QString& pathAndQuery, const QString& host) const {
    return baseURL(host).resolved(QUrl(pathAndQuery));
}

void FakeProviderAPI::respond(const QString& pathAndQuery, Response response) {
    m_responses.insert(pathAndQuery, std::move(response));
}

void FakeProviderAPI::respondJSON(const QString& pathAndQuery, const QByteArray& json, int status) {
    respond(pathAndQuery, {status, json, {{"Content-Type", "application/json"}}});
}

bool FakeProviderAPI::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QUrl url = request.url();
    Request recorded;
    // The enum's key reads "Get"; upper case turns it into the method as sent, "GET".
    recorded.method = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                     static_cast<int>(request.method())))
                          .toUpper();
    recorded.path = url.path(QUrl::FullyEncoded);
    recorded.query = url.query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);

    // Path and query stay percent-encoded, so an answer for a path with a space has to be
    // registered with "%20".
    const QString fullKey = recorded.query.isEmpty() ? recorded.path : recorded.path + u'?' + recorded.query;
    const auto found = m_responses.constFind(fullKey);
    const auto byPath = found != m_responses.cend() ? found : m_responses.constFind(recorded.path);
    const Response response = byPath != m_responses.cend() ? *byPath : Response{404, {}, {}};

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto& [name, value] : response.headers)
        responder.writeHeader(name, value);
    // Taken from the body itself, so canned headers need not carry it.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
    emit requestReceived();
    return true;
}

// Stays empty because handleRequest() returns true for every request, its own 404 included.
void FakeProviderAPI::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}
