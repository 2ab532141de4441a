#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A TCP pass-through on 127.0.0.1 that can go silent in both directions while keeping its connections open:
// what a half-open line looks like to the client.
class FreezingProxy : public QObject {
    Q_OBJECT
public:
    explicit FreezingProxy(QUrl target, QObject* parent = nullptr);

    // The target's URL with the proxy's port.
    QUrl url() const;
    void setFrozen(bool frozen) { m_frozen = frozen; }

signals:
    // Bytes went from the target to a client.
    void forwardedToClient();

private:
    void accept();
    void pipe(QTcpSocket* from, QTcpSocket* to, bool towardsClient);

    QUrl m_target;
    QTcpServer m_server;
    bool m_frozen = false;
};
