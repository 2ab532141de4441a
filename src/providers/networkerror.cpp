/*
 * Reduces Qt's many reply errors to a few cases, each with one sentence for the user. fromReply
 * chooses the case, and the constructor fetches the sentence from describe, so case and message
 * can't disagree.
 */
#include "providers/networkerror.h"

// describe runs before the base and the fields exist, so it must work from its argument alone.
NetworkError::NetworkError(Case errorCase)
    : TypedError(describe(errorCase))
    , m_case(errorCase) {}

NetworkError NetworkError::fromReply(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::TimeoutError:
        return NetworkError(Case::timedOut);
    // Qt reports a reply ended by abort() with this code.
    case QNetworkReply::OperationCanceledError:
        return NetworkError(Case::cancelled);
    case QNetworkReply::HostNotFoundError:
        return NetworkError(Case::cannotFindHost);
    // In this group no connection came about, whether the server or a proxy was the obstacle; the
    // next group holds connections that broke off.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return NetworkError(Case::cannotConnect);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionClosedError:
        return NetworkError(Case::connectionLost);
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkError(Case::secureConnectionFailed);
    case QNetworkReply::ProtocolFailure:
        return NetworkError(Case::badServerResponse);
    // Codes not listed land here, among them those Qt derives from an HTTP status, such as
    // ContentNotFoundError. NoError would too, so this is meant for replies that failed.
    default:
        return NetworkError(Case::other);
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
    // Leaves the switch for the general sentence below, which also covers a value outside the
    // enum.
    case Case::other:
        break;
    }
    return QStringLiteral("The network request failed.");
}
