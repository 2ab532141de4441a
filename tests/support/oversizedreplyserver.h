#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <optional>

// A plain HTTP server on 127.0.0.1 whose every answer is larger than a careful reader takes in: a 200 that
// announces `announced` bytes by Content-Length (or no length at all), sends `sent` bytes of body and then
// holds the connection open, as a server that never finishes does. Only the client can end the exchange.
class OversizedReplyServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        std::optional<qint64> announced;
        qint64 sent = 0;
    };

    explicit OversizedReplyServer(Reply reply);

    QUrl url(const QString& path) const;
    // Connections the client closed so far.
    int closedByClient() const { return m_closedByClient; }

signals:
    void clientClosed();

private:
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    Reply m_reply;
    int m_closedByClient = 0;
};
