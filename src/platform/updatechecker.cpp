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

QCoro::Task<UpdateCheckResult> UpdateChecker::checkNow() {
    // Copied before the first await: the checker may be gone when the answer arrives.
    const QByteArray publicKey = m_publicKey;
    const QVersionNumber current = m_current;
    QNetworkRequest request(m_feed);
    request.setTransferTimeout(feedTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    UpdateCheckFailure failure;
    QByteArray feed;
    if (status != 0 && (status < 200 || status > 299)) {
        failure.reason = QStringLiteral("The update server answered with status %1.").arg(status);
    } else if (reply->error() != QNetworkReply::NoError) {
        failure.reason = reply->errorString();
    } else {
        feed = reply->read(feedSizeCap + 1);
        if (feed.size() > feedSizeCap)
            failure.reason = QStringLiteral("The update feed is larger than it may be.");
        else if (!isUpdateFeed(feed))
            failure.reason = QStringLiteral("The update feed could not be read.");
    }
    if (!failure.reason.isEmpty()) {
        qCInfo(Log::app).noquote() << "Update check failed:" << failure.reason;
        co_return failure;
    }
    if (auto newest = newestSignedEntry(feed, publicKey, current))
        co_return *newest;
    co_return UpToDate{};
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
        const UpdateCheckResult result = co_await self->checkNow();
        if (!self)
            co_return;
        // Automatic checks stay quiet unless there is something new.
        if (const auto* found = std::get_if<UpdateEntry>(&result))
            emit self->updateFound(*found);
        co_await QCoro::sleepFor(checkInterval);
    }
    if (self)
        self->m_loopRunning = false;
}
