/*
 * Answers each connection once with a header block and a body of blanks, then leaves the socket
 * open. Received bytes gather in a property of the socket until the request's headers are
 * complete, which triggers answer(); a later disconnect is counted before clientClosed() is
 * emitted.
 */
#include "support/oversizedreplyserver.h"

#include <QHostAddress>
#include <QTcpSocket>

OversizedReplyServer::OversizedReplyServer(Reply reply)
    : m_reply(reply) {
    // No port is given, so the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                // A request may arrive in pieces: nothing is sent until the blank line that ends
                // the headers, and further data after the answer gets no second one.
                if (!socket->property("answered").toBool() && request.contains("\r\n\r\n"))
                    answer(socket);
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                ++m_closedByClient;
                socket->deleteLater();
                emit clientClosed();
            });
        }
    });
}

QUrl OversizedReplyServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void OversizedReplyServer::answer(QTcpSocket* socket) {
    socket->setProperty("answered", true);
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // Announcing 1000 bytes and sending 10 leaves the client waiting for 990 more.
    if (m_reply.announced)
        head += "Content-Length: " + QByteArray::number(*m_reply.announced) + "\r\n";
    socket->write(head + "\r\n");
    // A feed of blanks: what a reader without a cap would keep buffering.
    socket->write(QByteArray(m_reply.sent, ' '));
}
