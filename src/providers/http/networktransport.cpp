#include "providers/http/networktransport.h"

#include "providers/http/networkerror.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <QCoroNetworkReply>

#include <memory>

namespace {

QNetworkAccessManager& threadManager() {
    thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        QThread* thread = QThread::currentThread();
        QObject* application = QCoreApplication::instance();
        manager =
            new QNetworkAccessManager(application && application->thread() == thread ? application : nullptr);
        if (!manager->parent())
            QObject::connect(thread, &QThread::finished, manager, &QObject::deleteLater);
    }
    return *manager;
}

// Errors Qt raises for an HTTP answer it received whole; the status code tells the caller everything.
bool isHttpStatusError(QNetworkReply::NetworkError code) {
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
           code == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

} // namespace

QCoro::Task<HttpResponse> NetworkTransport::perform(HttpRequest request) const {
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(static_cast<int>(request.timeout.count()));
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        networkRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    const QByteArray method =
        request.method.isEmpty() ? QByteArray("GET") : request.method.toUpper().toUtf8();

    QNetworkAccessManager& manager = threadManager();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        request.body ? manager.sendCustomRequest(networkRequest, method, *request.body)
                     : manager.sendCustomRequest(networkRequest, method),
        [](QNetworkReply* finished) { finished->deleteLater(); });
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError && !(status.isValid() && isHttpStatusError(reply->error())))
        throw NetworkError::fromReply(reply->error());
    if (!status.isValid())
        throw NetworkError::badServerResponse();

    HttpResponse response;
    response.statusCode = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    response.url = reply->url();
    co_return response;
}
