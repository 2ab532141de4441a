#include "providers/http/networkerror.h"

NetworkError::NetworkError(Case errorCase, QNetworkReply::NetworkError code)
    : TypedError(describe(errorCase))
    , m_case(errorCase)
    , m_code(code) {}

NetworkError NetworkError::fromReply(QNetworkReply::NetworkError code) {
    return NetworkError(caseOf(code), code);
}

NetworkError::Case NetworkError::caseOf(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::TimeoutError:
        return Case::timedOut;
    case QNetworkReply::OperationCanceledError:
        return Case::cancelled;
    case QNetworkReply::HostNotFoundError:
        return Case::cannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return Case::cannotConnect;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionClosedError:
        return Case::connectionLost;
    case QNetworkReply::SslHandshakeFailedError:
        return Case::secureConnectionFailed;
    case QNetworkReply::ProtocolFailure:
        return Case::badServerResponse;
    default:
        return Case::other;
    }
}

QString NetworkError::describe(Case errorCase) {
    switch (errorCase) {
    case Case::timedOut:
        return QStringLiteral("The request timed out.");
    case Case::cancelled:
        return QStringLiteral("The request was cancelled.");
    case Case::cannotFindHost:
        return QStringLiteral("The server could not be found.");
    case Case::cannotConnect:
        return QStringLiteral("Could not connect to the server.");
    case Case::connectionLost:
        return QStringLiteral("The network connection was lost.");
    case Case::secureConnectionFailed:
        return QStringLiteral("A secure connection to the server could not be made.");
    case Case::badServerResponse:
        return QStringLiteral("The server sent a bad response.");
    case Case::other:
        break;
    }
    return QStringLiteral("The network request failed.");
}
