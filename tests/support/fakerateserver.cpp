/*
 * Speaks just enough HTTP over a raw QTcpServer to serve one configured answer. read() gathers a
 * request up to its blank line, records its first line, and either answers at once or keeps the
 * socket in m_held until answerHeld(). Status and body are read when the answer is written, so
 * held requests get whatever setAnswer() set last.
 */
#include "support/fakerateserver.h"

#include <QHostAddress>

FakeRateServer::FakeRateServer() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl FakeRateServer::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void FakeRateServer::setAnswer(int status, QByteArray body) {
    m_status = status;
    m_body = std::move(body);
}

QByteArray FakeRateServer::ratesBody(const QByteArray& day, const QByteArray& ratesObject) {
    return "{\"amount\":1.0,\"base\":\"EUR\",\"date\":\"" + day + "\",\"rates\":" + ratesObject + "}";
}

void FakeRateServer::read(QTcpSocket* socket) {
    // A request may arrive in pieces; what came so far is kept on the socket until the blank line
    // is there.
    const QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype headerEnd = pending.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("pending", pending);
        return;
    }
    socket->setProperty("pending", QByteArray());
    m_requests.append(
        QString::fromLatin1(pending.left(pending.indexOf("\r\n"))).section(QLatin1Char(' '), 0, 1));
    emit requestReceived();
    if (m_holding)
        m_held.append(socket);
    else
        answer(socket);
}

void FakeRateServer::answerHeld() {
    // Emptying m_held first means a second call does not answer the same socket again; one that
    // was deleted after its client hung up has become null and is passed over.
    const auto held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket>& socket : held) {
        if (socket)
            answer(socket);
    }
}

void FakeRateServer::answer(QTcpSocket* socket) {
    // A 304 carries no body.
    const QByteArray body = m_status == 304 ? QByteArray() : m_body;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n";
    response +=
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n" + body;
    socket->write(response);
    // Closes only after the written bytes have gone out.
    socket->disconnectFromHost();
}
