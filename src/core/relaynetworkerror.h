#pragma once

#include "platform/userfacingerror.h"

#include <QNetworkReply>

// A request to the relay that got no HTTP answer at all (no connection, DNS failure, time-out, TLS failure).
// The code tells an offline condition from other failures.
class RelayNetworkError : public TypedError<RelayNetworkError> {
public:
    RelayNetworkError(QNetworkReply::NetworkError code, QString message)
        : TypedError(std::move(message))
        , m_code(code) {}

    QNetworkReply::NetworkError code() const { return m_code; }

private:
    QNetworkReply::NetworkError m_code;
};
