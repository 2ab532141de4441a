#include "providers/http/providerhttperror.h"

ProviderHTTPError::ProviderHTTPError(int statusCode, QString body)
    : TypedError(QStringLiteral("Provider returned HTTP ") + QString::number(statusCode))
    , m_statusCode(statusCode)
    , m_body(std::move(body)) {}
