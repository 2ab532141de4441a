#include "webhookflood.h"

#include "support/stripewebhook.h"
#include "support/testrelay.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>

WebhookFlood::WebhookFlood(TestRelay& relay, QString endpointID, QByteArray signingSecret, int count,
                           int window)
    : m_relay(relay)
    , m_endpointID(std::move(endpointID))
    , m_secret(std::move(signingSecret))
    , m_count(count)
    , m_window(window) {
    connect(&m_relay, &TestRelay::acknowledged, this, &WebhookFlood::settle);
}

QString WebhookFlood::eventID(int index) {
    return QStringLiteral("evt_flood_%1").arg(index);
}

void WebhookFlood::start() {
    postMore();
}

void WebhookFlood::postMore() {
    while (m_posted < m_count && m_posted - m_settled.size() < m_window) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Sales of long ago: the widget snapshot that every frame rebuilds covers the last days only, and
        // its cost is the benchmark's subject, not this run's.
        const QByteArray body = stripeCheckoutBody(eventID(m_posted), 1'000 + m_posted, now.addDays(-400));
        QNetworkRequest request(m_relay.hookURL(m_endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Stripe-Signature", stripeSignatureHeader(m_secret, body, now));
        QNetworkReply* reply = m_network.post(request, body);
        ++m_posted;
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            ++m_answered;
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                ++m_refused;
            if (isDone())
                emit done();
        });
    }
}

void WebhookFlood::settle(const QString& frameID) {
    // Repeats of a duplicated frame are acknowledged again; only the first counts.
    if (m_settled.contains(frameID))
        return;
    m_settled.insert(frameID);
    postMore();
    if (isDone())
        emit done();
}
