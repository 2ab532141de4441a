/*
 * Performs one GET as a coroutine and returns status and body, or throws. Signal handlers on the
 * reply collect data and abort it when the limit, the deadline or a redirect demands it, each
 * leaving a flag behind. Once the reply has ended, the code after the await reads those flags to
 * choose between an answer and an exception. The session is used only before the await; the
 * cancellation object is held by its own shared pointer.
 */
#include "wizard/boundedfetch.h"

#include "providers/http/networkerror.h"
#include "wizard/identityfetcherror.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroNetworkReply>

#include <algorithm>
#include <memory>

namespace {

constexpr int maxRedirects = 5;
constexpr qint64 readBufferBytes = 64 * 1024;

// Errors Qt raises for an HTTP answer it received whole, whose status then says what happened.
bool isAnsweredStatus(QNetworkReply::NetworkError code) {
    return code == QNetworkReply::NoError ||
           (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
           code == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // Disconnecting comes first because abort emits signals, and the handlers refer to locals
        // of get that are already destroyed by then. Deletion is deferred since this may run
        // inside one of the reply's own signals.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
};

} // namespace

bool isWebURL(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QCoro::Task<BoundedFetch::Answer> BoundedFetch::get(QUrl url, const IdentitySession& session) const {
    if (!isWebURL(url))
        throw IdentityFetchError(IdentityFetchError::Case::unsupportedURL);
    const std::shared_ptr<LookupCancellation> cancellation = session.cancellation;
    if (cancellation && cancellation->isCancelled())
        throw NetworkError::fromReply(QNetworkReply::OperationCanceledError);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    if (accept)
        request.setRawHeader("Accept", accept);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(session.network.get(request));
    reply->setReadBufferSize(readBufferBytes);

    QByteArray body;
    bool cut = false;
    bool tooLarge = false;
    bool timedOut = false;
    bool leftTheWeb = false;
    QNetworkReply* const live = reply.get();
    // Reads what has arrived, never past the limit; over it the request ends and the rest is never read.
    const auto take = [&, live] {
        // In fail mode one extra byte is allowed, to tell a body of exactly the limit from a
        // longer one: with a limit of 100, 100 bytes pass and the 101st sets tooLarge. In cut mode
        // reading stops at byte 100.
        const qint64 room = byteLimit - body.size() + (overLimit == OverLimit::fail ? 1 : 0);
        body += live->read(std::min(room, live->bytesAvailable()));
        if (body.size() < byteLimit + (overLimit == OverLimit::fail ? 1 : 0))
            return;
        if (overLimit == OverLimit::cut)
            cut = true;
        else
            tooLarge = true;
        live->abort();
    };
    QObject::connect(live, &QNetworkReply::readyRead, live, take);
    QObject::connect(live, &QNetworkReply::redirected, live, [&leftTheWeb, live](const QUrl& next) {
        if (!isWebURL(next)) {
            leftTheWeb = true;
            live->abort();
        }
    });
    // A child of the reply, so that it outlives a resumption from inside its own timeout.
    auto* deadline = new QTimer(live);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, live, [&timedOut, live] {
        timedOut = true;
        live->abort();
    });
    // The timer is not restarted by progress, so the deadline covers the whole exchange, redirects
    // included.
    deadline->start(session.deadline);
    if (cancellation)
        QObject::connect(cancellation.get(), &LookupCancellation::cancelled, live, &QNetworkReply::abort);

    if (live->isRunning())
        co_await live;
    deadline->stop();
    // Collects what is still buffered after the last readyRead. An aborted reply is closed and
    // must not be read.
    if (!cut && !tooLarge && !timedOut && !leftTheWeb && live->isOpen())
        take();

    // The flags are tested before the reply's own error, because abort leaves just a generic
    // cancellation error that would hide the real reason.
    if (timedOut)
        throw NetworkError::fromReply(QNetworkReply::TimeoutError);
    if (leftTheWeb)
        throw IdentityFetchError(IdentityFetchError::Case::unsupportedURL);
    if (tooLarge)
        throw IdentityFetchError(IdentityFetchError::Case::dataLengthExceedsMaximum);
    const QVariant status = live->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A deliberate cut also leaves an error on the reply, yet its partial body is a valid answer.
    if (!cut && !isAnsweredStatus(live->error()))
        throw NetworkError::fromReply(live->error());
    if (!status.isValid())
        throw NetworkError::badServerResponse();
    co_return Answer{status.toInt(), std::move(body)};
}
