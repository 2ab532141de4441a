#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <qcorotask.h>

class KeychainStore;

// The sources' signing secrets as last read from the keychain, so that a stream of frames asks the keyring
// once per source rather than once per frame. Whatever is written to or deleted from the keychain drops
// them all: a deleted source's secret leaves memory with it, and a new secret is read anew. Main thread.
class SigningSecretCache {
public:
    explicit SigningSecretCache(KeychainStore& keychain)
        : m_keychain(keychain) {}

    // No value when there is no such item. Throws KeychainError; a failed read is not kept.
    QCoro::Task<std::optional<QByteArray>> secret(QString account);

private:
    KeychainStore& m_keychain;
    QHash<QString, std::optional<QByteArray>> m_secrets;
    quint64 m_keychainChanges = 0;
};
