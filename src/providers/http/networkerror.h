#pragma once

#include "platform/userfacingerror.h"

#include <QNetworkReply>

// A transport failure: the request got no HTTP answer.
class NetworkError : public TypedError<NetworkError> {
public:
    enum class Case {
        timedOut,
        cancelled,
        cannotFindHost,
        cannotConnect,
        connectionLost,
        secureConnectionFailed,
        badServerResponse,
        other
    };

    static NetworkError fromReply(QNetworkReply::NetworkError code);
    static NetworkError badServerResponse() { return NetworkError(Case::badServerResponse); }

    Case errorCase() const { return m_case; }
    // The transport's own code; NoError for a bad answer.
    QNetworkReply::NetworkError code() const { return m_code; }

private:
    explicit NetworkError(Case errorCase, QNetworkReply::NetworkError code = QNetworkReply::NoError);
    static Case caseOf(QNetworkReply::NetworkError code);
    static QString describe(Case errorCase);

    Case m_case;
    QNetworkReply::NetworkError m_code;
};
