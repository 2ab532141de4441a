/*
 * Serves a webhook relay's HTTP API and WebSocket stream on one loopback port, keeping its state
 * in memory. readRequest() collects a request and passes the socket to upgrade() or to answer(),
 * which picks a queued reply or calls handle(). A device registers for a token, creates an
 * endpoint with it and opens a stream; deliver() stores each hook as a frame and sends it to the
 * account's greeted streams. A frame stays open until receive() sees its ack, and a new stream
 * first gets the open ones. Tests can also stall, refuse, duplicate or drop.
 */
#include "support/testrelay.h"

#include "platform/buildinfo.h"
#include "platform/crypto/hpke.h"
#include "support/testrelayhttprequest.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUuid>
#include <QWebSocket>
#include <nlohmann/json.hpp>

#include <utility>

namespace {

using nlohmann::json;

TestRelay::Answer jsonAnswer(int status, const json& body) {
    return {status, QByteArray::fromStdString(body.dump())};
}
TestRelay::Answer message(int status, const char* text) {
    return jsonAnswer(status, json{{"message", text}});
}

std::optional<json> jsonObject(const QByteArray& body) {
    // The false turns parse exceptions off: broken JSON gives a discarded value, which is no
    // object either, so both cases end as nullopt.
    json parsed = json::parse(body.begin(), body.end(), nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray hpkeInfo() {
    // The - 1 drops the terminating zero, which must not enter the HPKE info. sizeof gives the
    // text's length only while the constant is an array, not a pointer.
    return QByteArray(BuildInfo::relayHpkeInfo, sizeof(BuildInfo::relayHpkeInfo) - 1);
}

} // namespace

TestRelay::TestRelay(QString basePath, QObject* parent)
    : QObject(parent)
    , m_basePath(std::move(basePath))
    , m_webSockets(QStringLiteral("test relay"), QWebSocketServer::NonSecureMode) {
    // The base path must begin and end with a slash, since the URLs and the route matching append
    // to it directly: "relay" becomes "/relay/", and an empty path becomes "/".
    if (!m_basePath.startsWith(QLatin1Char('/')))
        m_basePath.prepend(QLatin1Char('/'));
    if (!m_basePath.endsWith(QLatin1Char('/')))
        m_basePath.append(QLatin1Char('/'));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so take them until none is left.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_pending.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            // Also covers sockets whose request was answered: they have left m_pending by then,
            // but this handler still deletes them.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &TestRelay::openStream);
    // Port 0 lets the system choose a free port, so several relays can run at once; the URL
    // methods read the chosen one back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("The test relay could not listen on 127.0.0.1");
}

TestRelay::~TestRelay() {
    // Sockets still open would report their disconnection into members already destroyed.
    for (QTcpSocket* socket : m_pending.keys()) {
        // Cutting the connections first keeps abort() from running the disconnected handler, which
        // would touch the table and schedule a second deletion.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    // These sockets have left m_pending but are still children of the server, which deletes them
    // itself; only their handlers must go.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
    for (QWebSocket* socket : m_streams.keys()) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

QUrl TestRelay::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(m_basePath));
}

QUrl TestRelay::streamURL() const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2v1/stream").arg(m_server.serverPort()).arg(m_basePath));
}

QUrl TestRelay::hookURL(const QString& endpointID) const {
    // The id is encoded and appended after arg() has run, so its percent signs cannot be taken for
    // placeholders. answer() decodes it again.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2hook/").arg(m_server.serverPort()).arg(m_basePath) +
                QString::fromLatin1(QUrl::toPercentEncoding(endpointID)));
}

// Replies queue per route, under the names answer() assigns, and are used first in, first out. A
// queued reply replaces the handler, so a request answered this way registers, creates or changes
// nothing.
void TestRelay::answerNext(const QString& route, Answer answer) {
    m_answers[route].append(std::move(answer));
}

// A count of 0 ends the refusals, a positive count refuses that many upgrades, and a negative one
// refuses until this is called again. With (500, 2), two upgrades get a 500 and the third goes
// through.
void TestRelay::refuseStreamUpgrades(int status, int count) {
    m_refuseStatus = count == 0 ? std::nullopt : std::optional<int>(status);
    m_refuseCount = count;
}

void TestRelay::setStreamStalled(bool stalled) {
    m_streamStalled = stalled;
    // Streams opened during the stall have had no hello yet, so they get it now, followed by their
    // unacknowledged frames.
    if (!stalled) {
        for (QWebSocket* socket : m_streams.keys())
            greetAndCatchUp(socket);
    }
}

// Sends the bytes outside the frame path: they are not stored, counted or announced by frameSent,
// and they reach streams not yet greeted. Bytes that are not valid UTF-8 arrive unchanged only as
// binary.
void TestRelay::sendRawToStreams(const QByteArray& message, bool binary) {
    for (QWebSocket* socket : m_streams.keys()) {
        if (binary)
            socket->sendBinaryMessage(message);
        else
            socket->sendTextMessage(QString::fromUtf8(message));
    }
}

// Counts by route name, so "hook" covers the hooks of all endpoints. Requests given a queued or
// stalled reply count too, as they are recorded before the reply is chosen.
int TestRelay::requestCount(const QString& route) const {
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&](const Request& r) { return r.route == route; }));
}

// Returns the new frame's id, or an empty string when the endpoint is unknown or deleted, which
// ingest() turns into a 404. The frame is kept even when no stream is open, for greetAndCatchUp()
// to send later.
QString TestRelay::deliver(const QString& endpointID, const QByteArray& body,
                           const QMap<QString, QString>& headers, const std::optional<QString>& query) {
    const auto found = std::find_if(m_endpoints.begin(), m_endpoints.end(),
                                    [&](const Endpoint& e) { return e.id == endpointID && !e.deleted; });
    if (found == m_endpoints.end())
        return {};
    Frame frame;
    // One counter numbers accounts, tokens, endpoints and frames, so no two share a number.
    frame.id = QStringLiteral("frm-%1").arg(m_nextID++);
    frame.endpointID = endpointID;
    frame.accountID = found->accountID;
    frame.receivedAtMilliseconds = QDateTime::currentMSecsSinceEpoch() + m_clockOffset.count();
    frame.query = query;
    frame.headers = headers;
    frame.body = body;
    // The index is the frame's position in m_frames, taken before the append. It stays right only
    // while frames are appended and not removed. Storing comes before sending, so an ack can find
    // its frame.
    m_frameIndex.insert(frame.id, m_frames.size());
    m_frames.append(frame);
    if (!m_streamStalled) {
        // A dropped connection leaves the table while we walk it, so walk a copy of the sockets.
        for (QWebSocket* socket : m_streams.keys()) {
            // Looked up afresh for each socket, as an earlier send may have closed this one. A
            // stream not yet greeted is skipped because it gets the frame when it catches up.
            const auto stream = m_streams.constFind(socket);
            if (stream != m_streams.constEnd() && stream->accountID == frame.accountID && stream->greeted)
                sendFrame(socket, frame);
        }
    }
    return frame.id;
}

// Runs whenever bytes arrive. Until the request is complete they gather in m_pending, and the next
// call parses the whole of it again. Each connection carries one request, so a socket no longer in
// the table is ignored.
void TestRelay::readRequest(QTcpSocket* socket) {
    const auto pending = m_pending.find(socket);
    if (pending == m_pending.end())
        return;
    // Peek at the head first: a stream upgrade must reach the WebSocket server with its bytes unread.
    TestRelayHttpRequest http;
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (TestRelayHttpRequest::parse(head, true, http) == TestRelayHttpRequest::Status::complete &&
        http.isWebSocketUpgrade()) {
        m_pending.erase(pending);
        // Drops both handlers set up in the constructor, so readRequest() does not take the
        // stream's bytes. The socket's deletion becomes the task of whoever gets it next.
        socket->disconnect(this);
        upgrade(socket, http);
        return;
    }
    *pending += socket->readAll();
    switch (TestRelayHttpRequest::parse(*pending, false, http)) {
    case TestRelayHttpRequest::Status::incomplete:
        return;
    case TestRelayHttpRequest::Status::malformed:
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    case TestRelayHttpRequest::Status::complete:
        break;
    }
    // Erased before answering, so bytes that arrive later do not start a second request on this
    // socket.
    m_pending.erase(pending);
    Request request{http.method, http.rawPath, QStringLiteral("unknown"), http.headers, http.body};
    answer(socket, request, http);
}

void TestRelay::answer(QTcpSocket* socket, const Request& incoming, const TestRelayHttpRequest& http) {
    Request request = incoming;
    QList<QByteArray> segments;
    const QByteArray base = m_basePath.toUtf8();
    if (request.rawPath.startsWith(base)) {
        // Splits before decoding, so an encoded slash inside an id does not make a new segment.
        // With base "/relay/", the path "/relay/v1/endpoints/ep-3/forward" gives v1, endpoints,
        // ep-3 and forward. A path outside the base gives no segments and stays "unknown".
        for (const QByteArray& segment : request.rawPath.mid(base.size()).split('/'))
            segments.append(QByteArray::fromPercentEncoding(segment));
    }
    const QByteArray& method = request.method;
    if (segments == QList<QByteArray>{"v1", "register"} && method == "POST")
        request.route = QStringLiteral("POST v1/register");
    else if (segments == QList<QByteArray>{"v1", "endpoints"} && method == "POST")
        request.route = QStringLiteral("POST v1/endpoints");
    else if (segments.size() == 4 && segments[0] == "v1" && segments[1] == "endpoints" &&
             segments[3] == "forward" && method == "PUT")
        request.route = QStringLiteral("PUT v1/endpoints/forward");
    else if (segments.size() == 3 && segments[0] == "v1" && segments[1] == "endpoints" && method == "DELETE")
        request.route = QStringLiteral("DELETE v1/endpoints");
    else if (segments.size() == 2 && segments[0] == "hook")
        request.route = QStringLiteral("hook");
    // Recorded before the reply and before requestHandled, so a slot on that signal already finds
    // the request here.
    m_requests.append(request);

    Answer reply;
    QList<Answer>& canned = m_answers[request.route];
    if (!canned.isEmpty())
        reply = canned.takeFirst();
    else
        reply = handle(request, segments, http);
    emit requestHandled(request.route);
    // The socket stays open without a reply until answerStalled(), or until the client gives up.
    if (reply.stall) {
        m_stalled.append(socket);
        return;
    }
    write(socket, reply);
}

void TestRelay::answerStalled(const Answer& answer) {
    // Takes the list out first, leaving it empty for requests that stall from now on. A pointer is
    // null when its client hung up and the socket was deleted.
    for (const QPointer<QTcpSocket>& socket : std::exchange(m_stalled, {})) {
        if (socket)
            write(socket, answer);
    }
}

void TestRelay::write(QTcpSocket* socket, const Answer& reply) {
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
                          "\r\nContent-Type: " + reply.contentType +
                          "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + reply.body;
    socket->write(response);
    // Closes only after the written bytes have gone out. The response announces the close, so a
    // client opens a new connection for its next request.
    socket->disconnectFromHost();
}

TestRelay::Answer TestRelay::handle(const Request& request, const QList<QByteArray>& segments,
                                    const TestRelayHttpRequest& http) {
    // Registering and posting a hook need no device token, so they come before the token check. An
    // unknown route gets its 404 with or without a token.
    if (request.route == QLatin1String("POST v1/register"))
        return registerDevice(request.body);
    if (request.route == QLatin1String("hook"))
        return ingest(QString::fromUtf8(segments[1]), http);
    if (request.route == QLatin1String("unknown"))
        return message(404, "Not found");
    const Account* account = accountForToken(http.bearerToken());
    if (!account)
        return message(401, "Unknown device token");
    if (request.route == QLatin1String("POST v1/endpoints"))
        return createEndpoint(*account, request.body);
    if (request.route == QLatin1String("PUT v1/endpoints/forward"))
        return setForward(*account, QString::fromUtf8(segments[2]), request.body);
    // DELETE is the one route left here, and its match in answer() guarantees the third segment.
    return deleteEndpoint(*account, QString::fromUtf8(segments[2]));
}

TestRelay::Answer TestRelay::registerDevice(const QByteArray& body) {
    const std::optional<json> object = jsonObject(body);
    // Without an object the iterator is only a placeholder; the test below checks the object
    // first, so it is not compared.
    const auto key = object ? object->find("devicePublicKey") : json::const_iterator();
    if (!object || key == object->end() || !key->is_string())
        return message(400, "devicePublicKey is required");
    // Aborting on errors makes stray characters a failure, where the default would skip them.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(key->get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.size() != 32)
        return message(400, "devicePublicKey must be 32 bytes of base64");
    // Registering a known key again returns the same account with one more token. The earlier
    // tokens go on working.
    auto account = std::find_if(m_accounts.begin(), m_accounts.end(),
                                [&](const Account& a) { return a.publicKey == decoded.decoded; });
    if (account == m_accounts.end())
        account = m_accounts.insert(m_accounts.end(),
                                    Account{QStringLiteral("acct-%1").arg(m_nextID++), decoded.decoded, {}});
    const QByteArray token =
        "tok-" + QByteArray::number(m_nextID++) + '-' + QUuid::createUuid().toByteArray(QUuid::Id128);
    account->tokens.append(token);
    return jsonAnswer(200,
                      json{{"deviceToken", token.toStdString()}, {"accountId", account->id.toStdString()}});
}

TestRelay::Answer TestRelay::createEndpoint(const Account& account, const QByteArray& body) {
    const std::optional<json> object = jsonObject(body);
    const auto label = object ? object->find("label") : json::const_iterator();
    if (!object || label == object->end() || !label->is_string())
        return message(400, "label is required");
    Endpoint endpoint;
    endpoint.id = QStringLiteral("ep-%1").arg(m_nextID++);
    endpoint.accountID = account.id;
    endpoint.label = QString::fromStdString(label->get<std::string>());
    m_endpoints.append(endpoint);
    return jsonAnswer(200, json{{"endpointId", endpoint.id.toStdString()},
                                {"url", hookURL(endpoint.id).toString().toStdString()}});
}

TestRelay::Answer TestRelay::setForward(const Account& account, const QString& endpointID,
                                        const QByteArray& body) {
    // An endpoint of another account gives the same 404 as a missing one.
    Endpoint* found = endpoint(endpointID, account.id);
    if (!found)
        return message(404, "No such endpoint");
    const std::optional<json> object = jsonObject(body);
    // Both values are checked before either is stored, so a bad body changes nothing. Empty
    // strings are accepted.
    if (!object || !object->contains("production") || !object->contains("sandbox") ||
        !object->at("production").is_string() || !object->at("sandbox").is_string())
        return message(400, "production and sandbox must both be text");
    found->production = QString::fromStdString(object->at("production").get<std::string>());
    found->sandbox = QString::fromStdString(object->at("sandbox").get<std::string>());
    return jsonAnswer(200, json::object());
}

TestRelay::Answer TestRelay::deleteEndpoint(const Account& account, const QString& endpointID) {
    Endpoint* found = endpoint(endpointID, account.id);
    if (!found)
        return message(404, "No such endpoint");
    // The entry stays in the list, but deliver() and endpoint() skip it from now on. Frames it
    // already received are still sent and can be acknowledged.
    found->deleted = true;
    return jsonAnswer(200, json::object());
}

TestRelay::Answer TestRelay::ingest(const QString& endpointID, const TestRelayHttpRequest& http) {
    QMap<QString, QString> headers;
    for (auto it = http.headers.begin(); it != http.headers.end(); ++it)
        headers.insert(QString::fromLatin1(it.key()), QString::fromUtf8(it.value()));
    // Keeps a missing query apart from an empty one: sendFrame() leaves the member out for the
    // first and sends "" for the second.
    const std::optional<QString> query =
        http.query ? std::optional<QString>(QString::fromUtf8(*http.query)) : std::nullopt;
    if (deliver(endpointID, http.body, headers, query).isEmpty())
        return message(404, "No such endpoint");
    return jsonAnswer(200, json{{"received", true}});
}

void TestRelay::upgrade(QTcpSocket* socket, const TestRelayHttpRequest& request) {
    const QByteArray streamPath = m_basePath.toUtf8() + "v1/stream";
    std::optional<int> refusal;
    // The path is checked first, then the token, then the refusal a test asked for, so an upgrade
    // that fails for its own reasons does not use up the refusal count.
    if (request.rawPath != streamPath)
        refusal = 404;
    else if (!accountForToken(request.bearerToken()))
        refusal = 401;
    else if (m_refuseStatus) {
        refusal = *m_refuseStatus;
        if (m_refuseCount > 0 && --m_refuseCount == 0)
            m_refuseStatus.reset();
    }
    if (refusal) {
        ++m_refusedUpgrades;
        // The request was only peeked at, so its bytes are still waiting and are discarded here.
        socket->readAll();
        socket->write("HTTP/1.1 " + QByteArray::number(*refusal) + ' ' + reasonPhrase(*refusal) +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        // readRequest() removed the handler that deleted the socket, so a refused one needs a new
        // one.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    m_webSockets.handleConnection(socket);
}

void TestRelay::openStream() {
    while (QWebSocket* socket = m_webSockets.nextPendingConnection()) {
        const QByteArray authorization = socket->request().rawHeader("Authorization");
        // upgrade() has checked the token, but the WebSocket is a new object, so its account is
        // looked up again. mid() skips the seven characters of "Bearer "; a missing header leaves
        // an empty token, which matches no account.
        const Account* account = accountForToken(authorization.mid(QByteArrayLiteral("Bearer ").size()));
        if (!account) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_streamConnections;
        m_streams.insert(socket, Stream{account->id});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { receive(socket, text.toUtf8()); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray& data) { receive(socket, data); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // remove() succeeds once, so a stream's closing is recorded and announced a single
            // time.
            if (m_streams.remove(socket)) {
                m_closeCodes.append(socket->closeCode());
                socket->deleteLater();
                emit streamClosed();
            }
        });
        // Emitted once the stream is in the table but before its hello, so a slot can still stall
        // the stream first.
        emit streamOpened();
        if (!m_streamStalled)
            greetAndCatchUp(socket);
    }
}

void TestRelay::greetAndCatchUp(QWebSocket* socket) {
    const auto stream = m_streams.find(socket);
    if (stream == m_streams.end() || stream->greeted)
        return;
    // Set before anything is sent, so a second call does nothing and a frame delivered meanwhile
    // goes out through deliver() instead.
    stream->greeted = true;
    socket->sendTextMessage(QStringLiteral("{\"type\":\"hello\"}"));
    const QString accountID = stream->accountID;
    // Walks a copy, since a slot on frameSent may deliver more frames and change the list. The
    // table is checked before each send because sendFrame() may have dropped the connection.
    for (const Frame& frame : QList<Frame>(m_frames)) {
        if (frame.accountID == accountID && !frame.acknowledged && m_streams.contains(socket))
            sendFrame(socket, frame);
    }
}

// Type, id and endpoint id travel in the clear. The remaining members are either encrypted
// together to the account's public key under "sealed", or merged into the message as they are.
void TestRelay::sendFrame(QWebSocket* socket, const Frame& frame) {
    json members = {{"receivedAt", frame.receivedAtMilliseconds},
                    {"bodyBase64", frame.body.toBase64().toStdString()}};
    json headers = json::object();
    for (auto it = frame.headers.begin(); it != frame.headers.end(); ++it)
        headers[it.key().toStdString()] = it.value().toStdString();
    members["headers"] = headers;
    if (frame.query)
        members["query"] = frame.query->toStdString();
    json message = {
        {"type", "frame"}, {"id", frame.id.toStdString()}, {"endpointId", frame.endpointID.toStdString()}};
    if (m_sealFrames) {
        const auto account = std::find_if(m_accounts.begin(), m_accounts.end(),
                                          [&](const Account& a) { return a.id == frame.accountID; });
        // Set up anew for each call, so each sealed frame carries its own encapsulated key and can
        // be opened without the ones before it.
        crypto::HpkeContext::Sender sender =
            crypto::HpkeContext::setupBaseSender(account->publicKey, hpkeInfo());
        const QByteArray ciphertext = sender.context.seal({}, QByteArray::fromStdString(members.dump()));
        message["sealed"] = {{"enc", sender.encapsulatedKey.toBase64().toStdString()},
                             {"ciphertext", ciphertext.toBase64().toStdString()}};
    } else {
        message.update(members);
    }
    const QString text = QString::fromStdString(message.dump());
    ++m_framesOffered;
    // With m_duplicateEvery at 3, the 3rd and 6th frames go out twice, so six offered frames count
    // as eight sent. Both copies carry the same id. Zero turns this off.
    const bool duplicate = m_duplicateEvery > 0 && m_framesOffered % m_duplicateEvery == 0;
    for (int copy = 0; copy < (duplicate ? 2 : 1); ++copy) {
        socket->sendTextMessage(text);
        ++m_framesSent;
        emit frameSent(frame.id);
    }
    // Looked up after sending, as a slot on frameSent may have closed the stream. The stream's
    // count goes up once per frame, not per copy: with a limit of 2, the connection drops right
    // after the second frame.
    const auto stream = m_streams.find(socket);
    if (m_dropAfterFrames && stream != m_streams.end() && ++stream->framesSent >= *m_dropAfterFrames)
        socket->abort();
}

void TestRelay::receive(QWebSocket* socket, const QByteArray& message) {
    Q_UNUSED(socket);
    // Announced before any checking, so tests also see messages that are not acks.
    emit messageReceived(message);
    const std::optional<json> object = jsonObject(message);
    if (!object || object->size() != 2 || object->value("type", json()) != "ack" ||
        !object->at("id").is_string())
        return;
    const QString id = QString::fromStdString(object->at("id").get<std::string>());
    // An unknown id changes no frame but is still recorded and announced, and so is a repeated
    // ack. A frame marked here is left out when a later stream catches up.
    if (const auto index = m_frameIndex.constFind(id); index != m_frameIndex.constEnd())
        m_frames[*index].acknowledged = true;
    m_acknowledgements.append(id);
    emit acknowledged(id);
}

// Returns a pointer into m_accounts, so use it before that list changes. An empty token, as from a
// request without one, matches nobody.
const TestRelay::Account* TestRelay::accountForToken(const QByteArray& token) const {
    if (token.isEmpty())
        return nullptr;
    for (const Account& account : m_accounts) {
        if (account.tokens.contains(token))
            return &account;
    }
    return nullptr;
}

// Returns the stored endpoint itself, so setForward() and deleteEndpoint() change it in place.
// Null covers an unknown id, another account's endpoint and a deleted one alike.
TestRelay::Endpoint* TestRelay::endpoint(const QString& id, const QString& accountID) {
    for (Endpoint& endpoint : m_endpoints) {
        if (endpoint.id == id && endpoint.accountID == accountID && !endpoint.deleted)
            return &endpoint;
    }
    return nullptr;
}
