#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>

class TestRelay;

// Posts signed Stripe checkouts ("evt_flood_<n>") to a relay endpoint's ingress as Stripe would, keeping at
// most `window` of them unacknowledged: a provider paces its retries, and a reconnect's catch-up must stay
// shorter than the life of a connection that the relay drops every so many frames.
class WebhookFlood : public QObject {
    Q_OBJECT
public:
    WebhookFlood(TestRelay& relay, QString endpointID, QByteArray signingSecret, int count, int window);

    void start();
    bool isDone() const { return m_settled.size() == m_count && m_answered == m_count; }
    // Deliveries the relay did not take with 200.
    int refusedPosts() const { return m_refused; }

    static QString eventID(int index);

signals:
    void done();

private:
    void postMore();
    void settle(const QString& frameID);

    TestRelay& m_relay;
    QString m_endpointID;
    QByteArray m_secret;
    int m_count;
    int m_window;
    QNetworkAccessManager m_network;
    int m_posted = 0;
    int m_answered = 0;
    int m_refused = 0;
    QSet<QString> m_settled;
};
