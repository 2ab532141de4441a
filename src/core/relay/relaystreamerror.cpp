/*
 * Pairs each way a stream connection can end with its message. The private constructor leaves the
 * factories as the way to make one, so a case and its text stay together.
 */
#include "core/relay/relaystreamerror.h"

RelayStreamError::RelayStreamError(Case errorCase, QString text)
    : TypedError(std::move(text))
    , m_case(errorCase) {}

RelayStreamError RelayStreamError::socketFailed(const QString& detail) {
    return {Case::socketFailed, QStringLiteral("The relay stream failed: ") + detail};
}

RelayStreamError RelayStreamError::openingTimedOut() {
    return {Case::openingTimedOut, QStringLiteral("The relay stream did not open in time.")};
}

RelayStreamError RelayStreamError::keepAliveTimedOut() {
    return {Case::keepAliveTimedOut, QStringLiteral("The relay did not answer the keep-alive ping in time.")};
}
