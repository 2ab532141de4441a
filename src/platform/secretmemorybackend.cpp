/*
 * Holds secrets in a list searched from the front. The four backend operations call
 * throwIfFailing() first, so an injected error leaves the items untouched, and store() looks for
 * the pair of service and account before appending, so that a pair occurs once.
 */
#include "platform/secretmemorybackend.h"

void SecretMemoryBackend::store(const QString& service, const QString& account, const QByteArray& secret) {
    throwIfFailing();
    const qsizetype index = indexOf(service, account);
    // Replacing keeps the item's place in the order that accounts() reports; clearing and storing
    // again moves it to the end.
    if (index >= 0)
        m_items[index].secret = secret;
    else
        m_items.append({service, account, secret});
}

std::optional<QByteArray> SecretMemoryBackend::lookup(const QString& service, const QString& account) {
    throwIfFailing();
    const qsizetype index = indexOf(service, account);
    if (index < 0)
        return std::nullopt;
    return m_items[index].secret;
}

void SecretMemoryBackend::clear(const QString& service, const QString& account) {
    throwIfFailing();
    const qsizetype index = indexOf(service, account);
    if (index >= 0)
        m_items.removeAt(index);
}

QStringList SecretMemoryBackend::accounts(const QString& service) {
    throwIfFailing();
    QStringList result;
    for (const Item& item : m_items) {
        if (item.service == service)
            result.append(item.account);
    }
    return result;
}

void SecretMemoryBackend::failWith(std::optional<SecretBackendError> error) {
    m_failure = std::move(error);
}

void SecretMemoryBackend::throwIfFailing() const {
    // Throws a copy, so the stored error is there for the next call until failWith() is given no
    // value.
    if (m_failure)
        throw *m_failure;
}

qsizetype SecretMemoryBackend::indexOf(const QString& service, const QString& account) const {
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].service == service && m_items[i].account == account)
            return i;
    }
    return -1;
}
