/*
 * Checks which network failures isOfflineError accepts, first with errors that Qt produces on
 * loopback sockets and then with listed codes. The socket cases pin down the code Qt reports as
 * well as the verdict, so a change in Qt's mapping shows up separately from a change in the
 * classification. A last test covers the length, alphabet and uniqueness of random URL-safe
 * tokens.
 */
#include "core/offlineerror.h"

#include "core/relay/urlsafetoken.h"
#include "providers/http/networkerror.h"
#include "support/waitfortask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

#include <memory>

namespace {

// What Qt reports for each way a request can find no server, on real sockets.
QNetworkReply::NetworkError failureOf(const QUrl& url, int transferTimeout = 0) {
    // Declared before the reply so that it is destroyed after it; a manager deletes the replies it
    // still owns, which would leave the unique_ptr dangling.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    if (transferTimeout > 0)
        request.setTransferTimeout(transferTimeout);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // The reply is passed as a parameter because a coroutine copies its parameters into its own
    // frame, while a capture would stay in the temporary lambda.
    waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
    return reply->error();
}

TEST(OfflineErrorTest, RealFailuresOfTheLineCountAsOffline) {
    QTcpServer closed;
    // Listening lets the system pick a free port; closing again leaves a port number that nobody
    // answers, so the connection is refused.
    closed.listen(QHostAddress::LocalHost);
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    EXPECT_EQ(failureOf(refused), QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(isOfflineError(NetworkError::fromReply(failureOf(refused))));

    // A server that hangs up at once, and one that never answers.
    QTcpServer hangUp;
    hangUp.listen(QHostAddress::LocalHost);
    QObject::connect(&hangUp, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = hangUp.nextPendingConnection();
        // Closing before any response is written makes the client see the remote end hang up. The
        // socket itself is deleted later, from the event loop.
        socket->close();
        socket->deleteLater();
    });
    const QNetworkReply::NetworkError closedByServer =
        failureOf(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(hangUp.serverPort())));
    EXPECT_EQ(closedByServer, QNetworkReply::RemoteHostClosedError);
    EXPECT_TRUE(isOfflineError(closedByServer));

    // No handler takes the connection, so the client connects but gets no reply. After 200 ms Qt
    // aborts the transfer and reports OperationCanceledError, not TimeoutError.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    const QNetworkReply::NetworkError timedOut =
        failureOf(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())), 200);
    EXPECT_EQ(timedOut, QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(isOfflineError(timedOut));
}

TEST(OfflineErrorTest, OnlyTheOfflineCodesCount) {
    using E = QNetworkReply::NetworkError;
    const E offline[] = {E::HostNotFoundError,         E::ConnectionRefusedError,
                         E::RemoteHostClosedError,     E::TimeoutError,
                         E::OperationCanceledError,    E::TemporaryNetworkFailureError,
                         E::NetworkSessionFailedError, E::UnknownNetworkError};
    for (const E code : offline) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(isOfflineError(NetworkError::fromReply(code)));
    }
    // These failures mean that something answered, or that the fault lies elsewhere than the line;
    // a refusing proxy is deliberately among them, unlike a refusing server.
    const E online[] = {E::SslHandshakeFailedError, E::ContentNotFoundError, E::AuthenticationRequiredError,
                        E::InternalServerError,     E::ProtocolFailure,      E::ProxyConnectionRefusedError};
    for (const E code : online) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(isOfflineError(NetworkError::fromReply(code)));
    }
    EXPECT_FALSE(isOfflineError(NetworkError::badServerResponse()));
    EXPECT_FALSE(isOfflineError(std::runtime_error("other")));
}

TEST(URLSafeTokenTest, IsUnpaddedBase64URL) {
    // 24 random bytes are 192 bits, which at 6 bits a character give exactly 32 characters.
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString token = randomURLSafeToken(24);
        EXPECT_TRUE(alphabet.match(token).hasMatch()) << token.toStdString();
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 20);
    // One byte needs two characters, 6 bits and then 2; padded Base64 would add "==" and give 4.
    EXPECT_EQ(randomURLSafeToken(1).size(), 2);
}

} // namespace
