/*
 * Plays a hung HTTP host: the constructor listens on a port the system picks, url() reads that
 * port back, and accepted sockets stay open, owned by the server and tracked by guarded pointers.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Accepts connections on 127.0.0.1 and never answers, as a server that hangs does.
class StalledServer : public QTcpServer {
public:
    StalledServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                m_sockets.append(socket);
        });
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

private:
    QList<QPointer<QTcpSocket>> m_sockets;
};
