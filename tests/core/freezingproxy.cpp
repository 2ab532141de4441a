/*
 * Accepts local connections, opens one to the target's port for each, and copies bytes both ways
 * until it is frozen.
 */
#include "freezingproxy.h"

#include <QTcpSocket>

FreezingProxy::FreezingProxy(QUrl target, QObject* parent)
    : QObject(parent)
    , m_target(std::move(target)) {
    // No port is given, so the system picks a free one; url() reads it back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &FreezingProxy::accept);
}

QUrl FreezingProxy::url() const {
    QUrl url = m_target;
    url.setPort(m_server.serverPort());
    return url;
}

void FreezingProxy::accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        // As a child of the client socket, the upstream socket is deleted along with it.
        auto* upstream = new QTcpSocket(client);
        connect(client, &QTcpSocket::readyRead, this, [=, this] { pipe(client, upstream, false); });
        connect(upstream, &QTcpSocket::readyRead, this, [=, this] { pipe(upstream, client, true); });
        // Bytes the client sent before the upstream was connected wait in its buffer; this call
        // sends them on.
        connect(upstream, &QTcpSocket::connected, this, [=, this] { pipe(client, upstream, false); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_target.port()));
    }
}

void FreezingProxy::pipe(QTcpSocket* from, QTcpSocket* to, bool towardsClient) {
    if (to->state() != QAbstractSocket::ConnectedState)
        return;
    // Reading comes before the frozen check, so bytes that arrive during a freeze are dropped and
    // not delivered later.
    const QByteArray bytes = from->readAll();
    if (m_frozen || bytes.isEmpty())
        return;
    to->write(bytes);
    if (towardsClient)
        emit forwardedToClient();
}
