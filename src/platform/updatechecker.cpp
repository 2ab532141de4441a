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
    // The feed is read as it arrives and never past the cap: a larger announced length is refused as soon
    // as the headers are in, and a reply that runs on past the cap is cut off.
    QByteArray feed;
    bool tooLarge = false;
    QNetworkReply* const reading = reply.get();
    reading->setReadBufferSize(feedSizeCap + 1);
    const auto refuse = [reading, &tooLarge] {
        if (tooLarge)
            return;
        tooLarge = true;
        // Not from inside the reply's own signal: aborting finishes it at once.
        QMetaObject::invokeMethod(reading, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(reading, &QNetworkReply::metaDataChanged, reading, [reading, refuse] {
        bool known = false;
        const qint64 length = reading->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > feedSizeCap)
            refuse();
    });
    const auto readSome = [reading, &feed, &tooLarge, refuse] {
        if (tooLarge)
            return;
        feed += reading->read(feedSizeCap + 1 - feed.size());
        if (feed.size() > feedSizeCap)
            refuse();
    };
    QObject::connect(reading, &QNetworkReply::readyRead, reading, readSome);
    co_await reply.get();
    readSome();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    UpdateCheckFailure failure;
    if (status != 0 && (status < 200 || status > 299))
        failure.reason = QStringLiteral("The update server answered with status %1.").arg(status);
    else if (tooLarge)
        failure.reason = QStringLiteral("The update feed is larger than it may be.");
    else if (reply->error() != QNetworkReply::NoError)
        failure.reason = reply->errorString();
    else if (!isUpdateFeed(feed))
        failure.reason = QStringLiteral("The update feed could not be read.");
    if (failure.reason.isEmpty()) {
        NewerEntries newer = newestSignedEntry(feed, publicKey, current);
        if (newer.newest)
            co_return std::move(*newer.newest);
        if (!newer.badlySigned)
            co_return UpToDate{};
        // A newer release the feed cannot prove is not a reason to say there is none.
        failure.reason =
            QStringLiteral("The update feed names a newer version whose signature does not verify.");
    }
    qCInfo(Log::app).noquote() << "Update check failed:" << failure.reason;
    co_return failure;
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
