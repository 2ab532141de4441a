#include "core/relay/signingsecretcache.h"

#include "core/ingest/keychainstore.h"

#include <qcorofuture.h>

QCoro::Task<std::optional<QByteArray>> SigningSecretCache::secret(QString account) {
    const quint64 changes = m_keychain.changeCount();
    if (changes != m_keychainChanges) {
        m_secrets.clear();
        m_keychainChanges = changes;
    }
    if (const auto kept = m_secrets.constFind(account); kept != m_secrets.constEnd())
        co_return *kept;
    const std::optional<QByteArray> read = co_await m_keychain.data(account);
    // A change made while the read was on its way may have come too late for it.
    if (m_keychain.changeCount() == changes && m_keychainChanges == changes)
        m_secrets.insert(account, read);
    co_return read;
}
