#pragma once

#include "platform/userfacingerror.h"

#include <QString>

// A failure of the system keyring. `unexpectedStatus` carries the keyring's status code and, when it gave
// one, its own message; `locked` means the keyring is there but locked, so nothing can be read from it
// until the user unlocks it.
class KeychainError : public TypedError<KeychainError> {
public:
    enum class Case { unexpectedStatus, missingEntitlement, locked };

    static KeychainError unexpectedStatus(qint32 status, QString platformMessage = {});
    static KeychainError missingEntitlement();
    static KeychainError locked();

    Case errorCase() const { return m_case; }
    qint32 status() const { return m_status; }

    bool operator==(const KeychainError& other) const {
        return m_case == other.m_case && m_status == other.m_status;
    }

private:
    KeychainError(Case errorCase, qint32 status, QString text);

    Case m_case;
    qint32 m_status;
};
