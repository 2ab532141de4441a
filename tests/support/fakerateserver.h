#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A plain HTTP/1.1 exchange-rate service on 127.0.0.1 that answers every request with one configured
// status and body, or holds requests unanswered until told to answer.
class FakeRateServer : public QObject {
    Q_OBJECT
public:
    FakeRateServer();

    QUrl baseURL() const;
    // Request lines seen so far ("GET /v1/latest?base=EUR").
    const QStringList& requests() const { return m_requests; }

    void setAnswer(int status, QByteArray body);
    // While holding, requests wait unanswered (a slow or silent service).
    void setHolding(bool holding) { m_holding = holding; }
    void answerHeld();

    // {"amount":1.0,"base":"EUR","date":day,"rates":rates}
    static QByteArray ratesBody(const QByteArray& day, const QByteArray& ratesObject);

signals:
    void requestReceived();

private:
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    QStringList m_requests;
    int m_status = 200;
    QByteArray m_body;
    bool m_holding = false;
    QList<QPointer<QTcpSocket>> m_held;
};
