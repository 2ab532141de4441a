/*
 * Talks to the relay over HTTP for registration and endpoints, and decodes and acknowledges the
 * frames that arrive over a WebSocket. HTTP calls are built by request and go through send, which
 * throws when no HTTP status came back and leaves judging the status to its callers. The device
 * key, token and account id live in the keychain; only the key is also held in memory, tied to the
 * keychain's change count. A sealed frame that finds no key drops the token, so the next
 * registerDevice call registers with a new key.
 */
#include "core/relay/relayclient.h"

#include "core/ingest/keychainstore.h"
#include "core/relay/relayjsonerror.h"
#include "core/relay/relayurl.h"
#include "core/relay/relaywire.h"
#include "platform/crypto/hpke.h"
#include "platform/log.h"
#include "platform/qtjson.h"
#include "providers/http/networkerror.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QWebSocket>
#include <qcorofuture.h>
#include <qcoronetworkreply.h>

#include <memory>

namespace {

using nlohmann::json;

// Both limits are in milliseconds; the longer one serves deleteEndpoint.
constexpr int shortTimeout = 15'000;
constexpr int deleteTimeout = 60'000;
constexpr qsizetype errorBodyLimit = 200;

// At most the first 200 bytes, as UTF-8 with replacement (a cut inside a character becomes U+FFFD).
QString errorBodyText(const QByteArray& body) {
    return QString::fromUtf8(body.left(errorBodyLimit));
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The coroutine in send may resume from one of the reply's own signals, so deleting the reply
// directly could destroy it while it is still emitting.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

// The keychain and the network manager are held by reference and must outlive the client.
RelayClient::RelayClient(QUrl baseURL, KeychainStore& keychain, QNetworkAccessManager& network,
                         QObject* parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_keychain(keychain)
    , m_network(network) {}

QCoro::Task<std::optional<crypto::X25519PrivateKey>> RelayClient::loadDeviceKey() {
    const std::optional<QByteArray> raw = co_await m_keychain.data(devicePrivateKeyAccount);
    if (!raw)
        co_return std::nullopt;
    co_return crypto::X25519PrivateKey::fromRawRepresentation(*raw);
}

QCoro::Task<crypto::X25519PrivateKey> RelayClient::loadOrCreateDeviceKey() {
    if (std::optional<crypto::X25519PrivateKey> stored = co_await loadDeviceKey())
        co_return *stored;
    const crypto::X25519PrivateKey created = crypto::X25519PrivateKey::generate();
    // A failed write throws here, before registerOnce can send the public key, so the relay does
    // not learn a key that this device could not keep.
    co_await m_keychain.setData(created.rawRepresentation(), devicePrivateKeyAccount);
    co_return created;
}

QCoro::Task<QString> RelayClient::registerDevice() {
    // Without this, two callers that both find no token would register twice and keep only the last token.
    if (m_registration)
        co_return co_await QFuture<QString>(*m_registration);
    QPromise<QString> promise;
    // Set before the first await: a caller that enters while registerOnce is suspended finds the
    // future above and waits for it.
    m_registration = promise.future();
    promise.start();
    QString token;
    std::exception_ptr failure;
    try {
        token = co_await registerOnce();
    } catch (...) {
        // Kept instead of rethrown here, so that success and failure both pass through the reset
        // below.
        failure = std::current_exception();
    }
    // Waiters hold their own copy of the future, so the member can be cleared before they are
    // woken. A call made after a failure then starts a fresh attempt instead of getting the old
    // exception.
    m_registration.reset();
    if (failure) {
        promise.setException(failure);
        promise.finish();
        std::rethrow_exception(failure);
    }
    promise.addResult(token);
    promise.finish();
    co_return token;
}

QCoro::Task<QString> RelayClient::registerOnce() {
    if (std::optional<QString> stored = co_await m_keychain.string(deviceTokenAccount))
        co_return *stored;
    const crypto::X25519PrivateKey key = co_await loadOrCreateDeviceKey();
    const json body = {{"devicePublicKey", QString::fromLatin1(key.publicKeyRawRepresentation().toBase64())}};
    const json answer = co_await postJSON(QStringLiteral("v1/register"), body, std::nullopt);
    const auto token = answer.find("deviceToken");
    const auto accountID = answer.find("accountId");
    // Checked before anything is stored, so a malformed answer leaves no token behind and the next
    // call registers again.
    if (token == answer.end() || !token->is_string() || accountID == answer.end() || !accountID->is_string())
        throw RelayError::badResponse();
    const QString deviceToken = token->get<QString>();
    co_await m_keychain.setString(deviceToken, deviceTokenAccount);
    co_await m_keychain.setString(accountID->get<QString>(), accountIDAccount);
    co_return deviceToken;
}

// Drops only the token. The key stays, so a later registration sends the same public key as
// before.
QCoro::Task<> RelayClient::forgetDeviceToken() {
    try {
        co_await m_keychain.deleteItem(deviceTokenAccount);
    } catch (const std::exception&) {
        // A token that cannot be deleted is found again by the next registration; nothing better to do here.
    }
}

QCoro::Task<RelayEndpoint> RelayClient::createEndpoint(QString label) {
    // A named body: g++ 12 destroys a temporary argument of a co_await expression twice.
    std::function<QCoro::Task<json>(QString)> post = [this, label](QString token) {
        return postJSON(QStringLiteral("v1/endpoints"), json{{"label", label}}, token);
    };
    // A 401 reaches withDeviceToken as the RelayError that postJSON throws, which is what makes it
    // register again and call the body a second time.
    const json answer = co_await withDeviceToken<json>(std::move(post));
    const auto endpointID = answer.find("endpointId");
    const auto url = answer.find("url");
    if (endpointID == answer.end() || !endpointID->is_string() || url == answer.end() || !url->is_string())
        throw RelayError::badResponse();
    // Strict parsing rejects malformed text instead of repairing it; the scheme check below then
    // rejects relative addresses.
    const QUrl parsed(url->get<QString>(), QUrl::StrictMode);
    const QString id = endpointID->get<QString>();
    // The id later goes into request paths; one that cannot be a path segment is no usable answer.
    if (!parsed.isValid() || parsed.scheme().isEmpty() || !endpointPathSegment(id))
        throw RelayError::badResponse();
    co_return RelayEndpoint{id, parsed, true};
}

// Uses the token it is given and does not go through withDeviceToken itself, so a 401 reaches the
// caller as a RelayError.
QCoro::Task<> RelayClient::setForwardURLs(QString endpointID, std::optional<QUrl> production,
                                          std::optional<QUrl> sandbox, QString deviceToken) {
    const std::optional<QString> segment = endpointPathSegment(endpointID);
    if (!segment)
        throw RelayError::badResponse();
    QNetworkRequest put = request(QStringLiteral("v1/endpoints/") + *segment + QStringLiteral("/forward"),
                                  shortTimeout, deviceToken);
    const json body = {{"production", production ? production->toString(QUrl::FullyEncoded) : QString()},
                       {"sandbox", sandbox ? sandbox->toString(QUrl::FullyEncoded) : QString()}};
    const HttpAnswer answer = co_await send(std::move(put), "PUT", QByteArray::fromStdString(body.dump()));
    if (isSuccess(answer.status))
        co_return;
    // Parsed without exceptions: a body that is not JSON gives a discarded value, which is no
    // object, and so falls through to the shortened body text at the end.
    const json error = json::parse(answer.body.begin(), answer.body.end(), nullptr, false);
    if (error.is_object()) {
        const auto message = error.find("message");
        if (message != error.end() && message->is_string())
            throw RelayError::http(answer.status, message->get<QString>());
    }
    throw RelayError::http(answer.status, errorBodyText(answer.body));
}

QCoro::Task<> RelayClient::deleteEndpoint(QString endpointID) {
    // "dev-" endpoints are local stand-ins that the relay never issued.
    const std::optional<QString> segment = endpointPathSegment(endpointID);
    // An id that cannot be a path segment also ends quietly here, whereas setForwardURLs throws
    // for it.
    if (endpointID.startsWith(QLatin1String("dev-")) || !segment)
        co_return;
    std::optional<QString> token;
    try {
        // Read straight from the keychain, because registerDevice would register a device that has
        // no token just to delete something.
        token = co_await m_keychain.string(deviceTokenAccount);
    } catch (const std::exception&) {
        co_return;
    }
    if (!token)
        co_return;
    try {
        // The answer's status is not examined, so an HTTP error also ends the call normally.
        co_await send(request(QStringLiteral("v1/endpoints/") + *segment, deleteTimeout, token), "DELETE",
                      {});
    } catch (const std::exception&) {
        // The relay drops endpoints it no longer hears from; an unreachable relay is no reason to fail.
    }
}

QCoro::Task<> RelayClient::forgetDevice() {
    for (const QString& account : {devicePrivateKeyAccount, deviceTokenAccount, accountIDAccount}) {
        try {
            co_await m_keychain.deleteItem(account);
        } catch (const std::exception&) {
            // Forgetting continues with the other items.
        }
    }
}

QCoro::Task<json> RelayClient::postJSON(QString path, json body, std::optional<QString> deviceToken) {
    QNetworkRequest post = request(path, shortTimeout, deviceToken);
    const HttpAnswer answer = co_await send(std::move(post), "POST", QByteArray::fromStdString(body.dump()));
    if (!isSuccess(answer.status))
        throw RelayError::http(answer.status, errorBodyText(answer.body));
    // Parsed without exceptions, so that invalid JSON becomes a RelayJsonError and not the
    // parser's own exception. Valid JSON such as [1] becomes an empty object, in which the
    // callers' lookups fail and lead to badResponse.
    json parsed = json::parse(answer.body.begin(), answer.body.end(), nullptr, false);
    if (parsed.is_discarded())
        throw RelayJsonError();
    co_return parsed.is_object() ? std::move(parsed) : json::object();
}

QNetworkRequest RelayClient::request(const QString& encodedPath, int timeoutMilliseconds,
                                     const std::optional<QString>& deviceToken) const {
    QNetworkRequest request(relayRequestURL(m_baseURL, encodedPath));
    // This limits the time without any bytes moving, not the total duration of the request.
    request.setTransferTimeout(timeoutMilliseconds);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (deviceToken)
        request.setRawHeader("Authorization", "Bearer " + deviceToken->toUtf8());
    return request;
}

QCoro::Task<RelayClient::HttpAnswer> RelayClient::send(QNetworkRequest request, QByteArray verb,
                                                       QByteArray body) {
    // Owned from the start, so the reply is released on the throwing path too.
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        body.isEmpty() && verb == "DELETE" ? m_network.deleteResource(request)
                                           : m_network.sendCustomRequest(request, verb, body));
    // Awaiting only waits for the end; a network failure does not throw here and is examined
    // below.
    co_await reply.get();
    // The attribute is missing when no HTTP answer came. A status such as 404 is an answer and is
    // returned, although the reply reports an error for it as well.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // A transfer time-out shows up as a cancelled operation.
        const QNetworkReply::NetworkError code = reply->error() == QNetworkReply::OperationCanceledError
                                                     ? QNetworkReply::TimeoutError
                                                     : reply->error();
        throw NetworkError::fromReply(code);
    }
    co_return HttpAnswer{status.toInt(), reply->readAll()};
}

QCoro::Task<> RelayClient::handleStreamMessages(QList<QByteArray> messages, QWebSocket& socket,
                                                FrameHandler handler) {
    // Each frame message in arrival order: the index of its decoded frame, or the id of an unreadable one.
    struct Received {
        std::optional<qsizetype> frame;
        QString droppedID;
    };
    // If the second of three frames is unreadable, received holds index 0, the second frame's id
    // and index 1, while frames holds just the first and third. This keeps the acknowledgements in
    // arrival order although the handler sees only readable frames.
    QList<Received> received;
    QList<RelayFrame> frames;
    std::exception_ptr localFailure;
    for (const QByteArray& message : messages) {
        const RelayWire::StreamMessage parsed = RelayWire::parseStreamMessage(message);
        // Other kinds of message are skipped without an acknowledgement.
        if (parsed.kind != RelayWire::StreamMessage::Kind::frame)
            continue;
        QString unreadable;
        try {
            frames.append(co_await decodeFrame(parsed.object));
            received.append(Received{frames.size() - 1, {}});
            continue;
        } catch (const RelayError& error) {
            // badResponse blames the frame, which would be no more readable when sent again. Other
            // cases, such as notRegistered from decodeFrame, lie with this device, so the frame
            // must stay unacknowledged.
            if (error.errorCase() != RelayError::Case::badResponse) {
                // Leaving the loop instead of throwing lets the frames decoded so far still reach
                // the handler.
                localFailure = std::current_exception();
                break;
            }
            unreadable = error.text();
        } catch (const RelayJsonError& error) {
            unreadable = error.text();
        } catch (const crypto::HpkeError& error) {
            unreadable = error.text();
        } catch (...) {
            // Keychain failures while loading the key arrive here and stop the batch.
            localFailure = std::current_exception();
            break;
        }
        // Without a text id there is nothing to acknowledge, so the message is passed over.
        const auto id = parsed.object.find("id");
        if (id == parsed.object.end() || !id->is_string())
            continue;
        const QString frameID = id->get<QString>();
        qCInfo(Log::relay).noquote() << "Dropped unreadable frame" << frameID << "-" << unreadable;
        received.append(Received{std::nullopt, frameID});
    }
    QList<bool> allowed;
    // The handler is not called for a batch without readable frames.
    if (!frames.isEmpty())
        allowed = co_await handler(frames);
    for (const Received& message : received) {
        if (message.frame) {
            // An index past the end of the handler's answer reads as false, so a list that is too
            // short leaves the remaining frames unacknowledged. A failed send here reaches the
            // caller, unlike one for a dropped frame below.
            if (allowed.value(*message.frame))
                acknowledgeFrame(frames[*message.frame].id, socket);
            continue;
        }
        try {
            acknowledgeFrame(message.droppedID, socket);
        } catch (const std::exception&) {
            // The relay will offer it again; it is dropped again then.
        }
    }
    // Sent now, not when the event loop next turns: work queued on this thread meanwhile (a batch's widget
    // snapshot) would otherwise hold the acknowledgements back until it ends.
    socket.flush();
    // Rethrown only now, after the frames before the failure have been handled and acknowledged.
    if (localFailure)
        std::rethrow_exception(localFailure);
}

QCoro::Task<std::optional<crypto::X25519PrivateKey>> RelayClient::keptDeviceKey() {
    // Taken before the read, so that the comparison after it can notice a change made in between.
    const quint64 changes = m_keychain.changeCount();
    if (m_deviceKey && m_deviceKey->first == changes) {
        // A copy: the task takes what it returns.
        std::optional<crypto::X25519PrivateKey> kept = m_deviceKey->second;
        co_return kept;
    }
    // Cleared first, so that no outdated key remains if the read throws. A missing key is not
    // remembered either: the next sealed frame looks in the keychain again.
    m_deviceKey.reset();
    const std::optional<crypto::X25519PrivateKey> key = co_await loadDeviceKey();
    // A change made while the read was on its way may have come too late for it.
    if (key && m_keychain.changeCount() == changes)
        m_deviceKey.emplace(changes, *key);
    co_return key;
}

QCoro::Task<RelayFrame> RelayClient::decodeFrame(json message) {
    // Taken once before any await, so a slow keychain read does not shift the time that both
    // decoding steps receive.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::variant<RelayFrame, RelayWire::SealedFrame> decoded = RelayWire::decodeFrameMessage(message, now);
    if (auto* plain = std::get_if<RelayFrame>(&decoded))
        co_return std::move(*plain);
    // Refers into decoded, which the coroutine keeps alive across the awaits below.
    const auto& sealed = std::get<RelayWire::SealedFrame>(decoded);
    // Only load: a key made here would be one the relay never learns, and every later frame would be lost.
    const std::optional<crypto::X25519PrivateKey> key = co_await keptDeviceKey();
    if (!key) {
        co_await forgetDeviceToken();
        throw RelayError::notRegistered();
    }
    // An HpkeError from this step makes handleStreamMessages drop and acknowledge the frame, in
    // contrast to the missing key above.
    const QByteArray plaintext = RelayWire::openSealedFrame(sealed.ciphertext, sealed.encapsulatedKey, *key);
    co_return RelayWire::frameFromSealedPlaintext(sealed, plaintext, now);
}

void RelayClient::acknowledgeFrame(const QString& frameID, QWebSocket& socket) {
    const QString text = RelayWire::acknowledgement(frameID);
    // sendTextMessage returns a count of bytes, so it is compared with the UTF-8 size and not with
    // the number of UTF-16 units. A short count is reported like a closed connection.
    if (socket.state() != QAbstractSocket::ConnectedState ||
        socket.sendTextMessage(text) < text.toUtf8().size())
        throw NetworkError::fromReply(QNetworkReply::RemoteHostClosedError);
}
