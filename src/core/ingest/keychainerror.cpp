/*
 * Pairs each kind of keyring failure with a status code and the text handed to the base class.
 */
#include "core/ingest/keychainerror.h"

KeychainError::KeychainError(Case errorCase, qint32 status, QString text)
    : TypedError(std::move(text))
    , m_case(errorCase)
    , m_status(status) {}

KeychainError KeychainError::unexpectedStatus(qint32 status, QString platformMessage) {
    // Status 5 without a message gives "System keyring error: status 5"; a message replaces the
    // number in the text, while status() still returns 5.
    const QString detail =
        platformMessage.isEmpty() ? QStringLiteral("status %1").arg(status) : std::move(platformMessage);
    return {Case::unexpectedStatus, status, QStringLiteral("System keyring error: ") + detail};
}

KeychainError KeychainError::missingEntitlement() {
    return {Case::missingEntitlement, 0,
            QStringLiteral(
                "The system keyring is unavailable: the app is missing its system keyring entitlement.")};
}

KeychainError KeychainError::locked() {
    return {Case::locked, 0, QStringLiteral("The system keyring is locked.")};
}
