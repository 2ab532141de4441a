#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

#include <chrono>
#include <optional>

class QTcpSocket;
class QWebSocket;
struct TestRelayHttpRequest;

// A real relay on 127.0.0.1 for tests: the HTTP API (register, endpoints, forward URLs, delete, all with
// bearer checks), webhook ingress at <base>/hook/<id> that turns any request into a frame, and the stream at
// <base>/v1/stream ("hello" first, then frames plain or sealed to the account's registered key; frames stay
// pending until acknowledged and are sent again on the next connection). Fault switches and counters let
// tests drive the client through every failure. Accounts are keyed by the registered public key.
class TestRelay : public QObject {
    Q_OBJECT
public:
    // A canned answer that replaces the next request of a route ("POST v1/register", "POST v1/endpoints",
    // "PUT v1/endpoints/forward", "DELETE v1/endpoints", "hook"). `stall` keeps the request unanswered.
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool stall = false;
    };
    struct Request {
        QByteArray method;
        QByteArray rawPath;
        QString route;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    struct Account {
        QString id;
        QByteArray publicKey;
        QList<QByteArray> tokens;
    };
    struct Endpoint {
        QString id;
        QString accountID;
        QString label;
        QString production;
        QString sandbox;
        bool deleted = false;
    };
    struct Frame {
        QString id;
        QString endpointID;
        QString accountID;
        qint64 receivedAtMilliseconds = 0;
        std::optional<QString> query;
        QMap<QString, QString> headers;
        QByteArray body;
        bool acknowledged = false;
    };

    // `basePath` is where the relay's API lives on the server ("/" or e.g. "/relay/").
    explicit TestRelay(QString basePath = QStringLiteral("/"), QObject* parent = nullptr);
    ~TestRelay() override;

    QUrl baseURL() const;
    QUrl streamURL() const;
    QUrl hookURL(const QString& endpointID) const;

    // Fault switches.
    void answerNext(const QString& route, Answer answer);
    // Answers every request held by a stalled answer so far.
    void answerStalled(const Answer& answer);
    int stalledCount() const { return static_cast<int>(m_stalled.size()); }
    // Refuses the next `count` stream upgrades (-1: all until called again with 0) with the status.
    void refuseStreamUpgrades(int status, int count = -1);
    void setSealFrames(bool sealed) { m_sealFrames = sealed; }
    // Aborts a stream connection right after it has sent this many frames.
    void dropStreamAfterFrames(std::optional<int> frames) { m_dropAfterFrames = frames; }
    // A stalled stream accepts connections but sends nothing; un-stalling sends what is due.
    void setStreamStalled(bool stalled);
    void setDuplicateFrames(bool duplicate) { m_duplicateEvery = duplicate ? 1 : 0; }
    // Moves the relay's own clock, which stamps each delivery's receivedAt, away from the system clock.
    void setClockOffset(std::chrono::milliseconds offset) { m_clockOffset = offset; }
    // Sends every n-th frame (counted over all connections) twice; 0 sends each once.
    void duplicateEveryNthFrame(int n) { m_duplicateEvery = n; }
    // Sends any bytes to every open stream, as a text message or a binary one.
    void sendRawToStreams(const QByteArray& message, bool binary = false);

    // Queues a delivery for the endpoint's account and sends it to its open streams; gives the frame id.
    QString deliver(const QString& endpointID, const QByteArray& body,
                    const QMap<QString, QString>& headers = {},
                    const std::optional<QString>& query = std::nullopt);

    // Counters and what the relay has seen.
    const QList<Request>& requests() const { return m_requests; }
    int requestCount(const QString& route) const;
    const QList<Account>& accounts() const { return m_accounts; }
    const QList<Endpoint>& endpoints() const { return m_endpoints; }
    const QList<Frame>& frames() const { return m_frames; }
    // Every acknowledged id in arrival order (repeats included).
    const QStringList& acknowledgements() const { return m_acknowledgements; }
    int streamConnectionCount() const { return m_streamConnections; }
    int refusedUpgradeCount() const { return m_refusedUpgrades; }
    int framesSentCount() const { return m_framesSent; }
    int openStreamCount() const { return static_cast<int>(m_streams.size()); }
    // The close code of every stream connection that ended, in order.
    const QList<int>& closeCodes() const { return m_closeCodes; }

signals:
    void requestHandled(const QString& route);
    void streamOpened();
    void streamClosed();
    void frameSent(const QString& frameID);
    void acknowledged(const QString& frameID);
    void messageReceived(const QByteArray& message);

private:
    struct Stream {
        QString accountID;
        int framesSent = 0;
        bool greeted = false;
    };

    void readRequest(QTcpSocket* socket);
    void upgrade(QTcpSocket* socket, const TestRelayHttpRequest& request);
    void openStream();
    void answer(QTcpSocket* socket, const Request& request, const TestRelayHttpRequest& http);
    void write(QTcpSocket* socket, const Answer& reply);
    Answer handle(const Request& request, const QList<QByteArray>& segments,
                  const TestRelayHttpRequest& http);
    Answer registerDevice(const QByteArray& body);
    Answer createEndpoint(const Account& account, const QByteArray& body);
    Answer setForward(const Account& account, const QString& endpointID, const QByteArray& body);
    Answer deleteEndpoint(const Account& account, const QString& endpointID);
    Answer ingest(const QString& endpointID, const TestRelayHttpRequest& http);
    void greetAndCatchUp(QWebSocket* socket);
    void sendFrame(QWebSocket* socket, const Frame& frame);
    void receive(QWebSocket* socket, const QByteArray& message);
    const Account* accountForToken(const QByteArray& token) const;
    Endpoint* endpoint(const QString& id, const QString& accountID);

    QString m_basePath;
    QTcpServer m_server;
    QWebSocketServer m_webSockets;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QWebSocket*, Stream> m_streams;
    QMap<QString, QList<Answer>> m_answers;
    QList<QPointer<QTcpSocket>> m_stalled;
    std::optional<int> m_refuseStatus;
    int m_refuseCount = 0;
    bool m_sealFrames = true;
    std::optional<int> m_dropAfterFrames;
    bool m_streamStalled = false;
    int m_duplicateEvery = 0;
    int m_framesOffered = 0;
    QList<Request> m_requests;
    QList<Account> m_accounts;
    QList<Endpoint> m_endpoints;
    QList<Frame> m_frames;
    QHash<QString, qsizetype> m_frameIndex; // a backlog's acknowledgements would otherwise each walk it
    QStringList m_acknowledgements;
    QList<int> m_closeCodes;
    int m_streamConnections = 0;
    int m_refusedUpgrades = 0;
    int m_framesSent = 0;
    int m_nextID = 1;
    std::chrono::milliseconds m_clockOffset{0};
};
