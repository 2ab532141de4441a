#include "core/relay/relayerror.h"

RelayError::RelayError(Case errorCase, int status, QString body, QString text)
    : TypedError(std::move(text))
    , m_case(errorCase)
    , m_status(status)
    , m_body(std::move(body)) {}

RelayError RelayError::http(int status, QString body) {
    QString text = QStringLiteral("Relay returned HTTP %1").arg(status);
    if (!body.isEmpty())
        text += QStringLiteral(": ") + body;
    return {Case::http, status, std::move(body), std::move(text)};
}

RelayError RelayError::badResponse() {
    return {Case::badResponse, 0, {}, QStringLiteral("Unexpected answer from the relay.")};
}

RelayError RelayError::notRegistered() {
    return {Case::notRegistered, 0, {}, QStringLiteral("This computer isn't registered with the relay yet.")};
}
