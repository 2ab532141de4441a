#pragma once

#include "platform/userfacingerror.h"

#include <QString>

// A refusal or an unusable answer of the relay.
class RelayError : public TypedError<RelayError> {
public:
    enum class Case { http, badResponse, notRegistered };

    // An answer outside 200–299, with the body text the relay gave (possibly empty).
    static RelayError http(int status, QString body);
    static RelayError badResponse();
    static RelayError notRegistered();

    Case errorCase() const { return m_case; }
    int status() const { return m_status; }
    const QString& body() const { return m_body; }
    bool isHttpStatus(int status) const { return m_case == Case::http && m_status == status; }

private:
    RelayError(Case errorCase, int status, QString body, QString text);

    Case m_case;
    int m_status;
    QString m_body;
};
