#include "platform/updatechecker.h"

#include "platform/log.h"
#include "platform/userdefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoronetworkreply.h>
#include <qcorotimer.h>

#include <chrono>

namespace {

const QString flagKey = QStringLiteral("updates.automaticallyChecks");
constexpr auto checkInterval = std::chrono::hours(24);
constexpr int feedTimeoutMs = 30'000;
constexpr qint64 feedSizeCap = 1 << 20;

} // namespace

UpdateChecker::UpdateChecker(QUrl feed, QByteArray publicKey, QVersionNumber current, UserDefaults& defaults,
                             QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_publicKey(std::move(publicKey))
    , m_current(std::move(current))
    , m_defaults(defaults)
    , m_network(network) {}

bool UpdateChecker::automaticallyChecks() const {
    return m_defaults.boolean(flagKey).value_or(true);
}

void UpdateChecker::setAutomaticallyChecks(bool on) {
    m_defaults.set(flagKey, on);
    if (on)
        startAutomaticChecks();
}

QCoro::Task<std::optional<UpdateEntry>> UpdateChecker::checkNow() {
    // Copied before the first await: the checker may be gone when the answer arrives.
    const QByteArray publicKey = m_publicKey;
    const QVersionNumber current = m_current;
    QNetworkRequest request(m_feed);
    request.setTransferTimeout(feedTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qCInfo(Log::app) << "Update check failed:" << reply->errorString();
        co_return std::nullopt;
    }
    const QByteArray feed = reply->read(feedSizeCap + 1);
    if (feed.size() > feedSizeCap)
        co_return std::nullopt;
    co_return newestSignedEntry(feed, publicKey, current);
}

void UpdateChecker::startAutomaticChecks() {
    if (m_loopRunning || !automaticallyChecks())
        return;
    m_loopRunning = true;
    automaticLoop();
}

QCoro::Task<> UpdateChecker::automaticLoop() {
    QPointer<UpdateChecker> self(this);
    while (self && self->automaticallyChecks()) {
        const auto found = co_await self->checkNow();
        if (!self)
            co_return;
        if (found)
            emit self->updateFound(*found);
        co_await QCoro::sleepFor(checkInterval);
    }
    if (self)
        self->m_loopRunning = false;
}
