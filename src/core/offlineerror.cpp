/*
 * Sorts network failures into offline or not by a fixed list of codes, and judges an exception by
 * the code it carries.
 */
#include "core/offlineerror.h"

#include "providers/http/networkerror.h"

bool isOfflineError(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    // What a transfer time-out reports.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    // An HTTP error status or a failed TLS handshake ends here.
    default:
        return false;
    }
}

bool isOfflineError(const std::exception& error) {
    // The pointer cast yields null for other exception types, which therefore read as false.
    const auto* network = dynamic_cast<const NetworkError*>(&error);
    return network && isOfflineError(network->code());
}
