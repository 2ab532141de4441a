#pragma once

#include "core/relay/relayendpoint.h"
#include "core/relay/relayerror.h"
#include "core/relay/relayframe.h"
#include "platform/crypto/x25519.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class KeychainStore;
class QNetworkAccessManager;
class QNetworkRequest;
class QWebSocket;

// The client side of the relay: this device's identity (key pair, token, account id in the keychain),
// registration, the endpoint API and the handling of stream messages. Lives on the main thread; its
// coroutines touch its state only between awaits. Errors are RelayError, NetworkError (no answer),
// RelayJsonError, KeychainError and crypto::X25519Error, as each operation says.
class RelayClient : public QObject {
    Q_OBJECT
public:
    // Takes the frames that arrived together, in order, and answers for each whether it may be acknowledged.
    using FrameHandler = std::function<QCoro::Task<QList<bool>>(QList<RelayFrame>)>;

    static inline const QString devicePrivateKeyAccount = QStringLiteral("relay.devicePrivateKey");
    static inline const QString deviceTokenAccount = QStringLiteral("relay.deviceToken");
    static inline const QString accountIDAccount = QStringLiteral("relay.accountId");

    RelayClient(QUrl baseURL, KeychainStore& keychain, QNetworkAccessManager& network,
                QObject* parent = nullptr);

    const QUrl& baseURL() const { return m_baseURL; }

    // The stored device key, or a new one that is stored before it is returned.
    QCoro::Task<crypto::X25519PrivateKey> loadOrCreateDeviceKey();
    // The stored device token, else a new registration. Concurrent callers share one registration.
    QCoro::Task<QString> registerDevice();
    // Runs the body with the device token; after an HTTP 401 the token is dropped, the device registers
    // again and the body runs once more with the new token.
    template <typename T> QCoro::Task<T> withDeviceToken(std::function<QCoro::Task<T>(QString)> body);
    QCoro::Task<RelayEndpoint> createEndpoint(QString label);
    // Both URLs are already validated; an absent one is sent as empty text.
    QCoro::Task<> setForwardURLs(QString endpointID, std::optional<QUrl> production,
                                 std::optional<QUrl> sandbox, QString deviceToken);
    // Never fails; sends nothing without a stored token or for a local "dev-" endpoint.
    QCoro::Task<> deleteEndpoint(QString endpointID);
    // Deletes the device key, token and account id; failures are ignored.
    QCoro::Task<> forgetDevice();
    // POSTs a JSON object; a 2xx answer gives its object (empty for any other JSON value).
    QCoro::Task<nlohmann::json> postJSON(QString path, nlohmann::json body,
                                         std::optional<QString> deviceToken);

    // Handles messages of the stream that arrived together: their frames are decoded, given to the handler in
    // one call and acknowledged on the socket in arrival order, each when the handler allows. A frame that
    // cannot be read (bad format, fails to open) is acknowledged in its place and dropped. Throws, leaving
    // the frame unacknowledged so that the relay sends it again on the next connection, when this device
    // cannot open it for a local reason (keychain failure, no device key); the frames before it are handled
    // first and those after it are left too. Throws as well when an acknowledgement cannot be sent.
    QCoro::Task<> handleStreamMessages(QList<QByteArray> messages, QWebSocket& socket, FrameHandler handler);
    // Sends the acknowledgement as a text message; throws NetworkError when the socket cannot take it.
    static void acknowledgeFrame(const QString& frameID, QWebSocket& socket);

private:
    struct HttpAnswer {
        int status = 0;
        QByteArray body;
    };

    QCoro::Task<QString> registerOnce();
    QCoro::Task<std::optional<crypto::X25519PrivateKey>> loadDeviceKey();
    // The stored device key, read again only after the keychain changed.
    QCoro::Task<std::optional<crypto::X25519PrivateKey>> keptDeviceKey();
    // Decodes a frame message. Sealed frames need the stored device key: without one the device token is
    // forgotten (so that the next connection registers the new key) and RelayError::notRegistered is thrown.
    QCoro::Task<RelayFrame> decodeFrame(nlohmann::json message);
    QCoro::Task<> forgetDeviceToken();
    QCoro::Task<HttpAnswer> send(QNetworkRequest request, QByteArray verb, QByteArray body);
    QNetworkRequest request(const QString& encodedPath, int timeoutMilliseconds,
                            const std::optional<QString>& deviceToken) const;

    QUrl m_baseURL;
    KeychainStore& m_keychain;
    QNetworkAccessManager& m_network;
    std::optional<QFuture<QString>> m_registration;
    // The device key with the keychain's change count when it was read.
    std::optional<std::pair<quint64, crypto::X25519PrivateKey>> m_deviceKey;
};

template <typename T>
QCoro::Task<T> RelayClient::withDeviceToken(std::function<QCoro::Task<T>(QString)> body) {
    try {
        const QString token = co_await registerDevice();
        if constexpr (std::is_void_v<T>) {
            co_await body(token);
            co_return;
        } else {
            co_return co_await body(token);
        }
    } catch (const RelayError& error) {
        if (!error.isHttpStatus(401))
            throw;
    }
    co_await forgetDeviceToken();
    const QString renewed = co_await registerDevice();
    if constexpr (std::is_void_v<T>)
        co_await body(renewed);
    else
        co_return co_await body(renewed);
}
