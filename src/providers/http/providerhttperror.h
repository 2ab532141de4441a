#pragma once

#include "platform/userfacingerror.h"

// A provider answer an adapter does not accept. The body is kept for diagnosis and never shown.
class ProviderHTTPError : public TypedError<ProviderHTTPError> {
public:
    ProviderHTTPError(int statusCode, QString body);

    int statusCode() const { return m_statusCode; }
    const QString& body() const { return m_body; }

    bool operator==(const ProviderHTTPError& other) const {
        return m_statusCode == other.m_statusCode && m_body == other.m_body;
    }

private:
    int m_statusCode;
    QString m_body;
};
