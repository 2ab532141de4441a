/*
 * Puts a blocking keyring backend behind futures: each operation wraps its backend call in a
 * lambda and passes it to run(), which queues it on a one-thread pool and turns backend errors
 * into KeychainError. Writes and deletions raise the change counter on the calling thread, before
 * the keyring is touched. Texts are registered with SecretValues before they are queued for
 * writing, and before a read delivers them.
 */
#include "core/ingest/keychainstore.h"

#include "core/ingest/keychainerror.h"
#include "platform/buildinfo.h"
#include "platform/secretbackend.h"
#include "platform/secretservicebackend.h"
#include "platform/secretvalues.h"

#include <QStringDecoder>
#include <QtConcurrent>

namespace {

// Only the failed kind carries the backend's code and message on; the other two become fixed
// errors with status 0.
KeychainError keychainError(const SecretBackendError& error) {
    switch (error.kind()) {
    case SecretBackendError::Kind::unavailable:
        return KeychainError::missingEntitlement();
    case SecretBackendError::Kind::locked:
        return KeychainError::locked();
    case SecretBackendError::Kind::failed:
        break;
    }
    return KeychainError::unexpectedStatus(error.code(), error.message());
}

// The keyring holds only secrets: each text it takes or gives is one the log must never show. Bytes that are
// not text (the device's private key) cannot appear in a line.
void rememberSecret(const QByteArray& value) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens in this conversion to QString, so hasError() means something only
    // afterwards. Being stateless, the decoder also reports a character cut off at the end as an
    // error.
    const QString text = decoder(value);
    if (!decoder.hasError())
        SecretValues::remember(text);
}

} // namespace

KeychainStore::KeychainStore(QString service, std::unique_ptr<SecretBackend> backend)
    : m_service(std::move(service))
    , m_backend(std::move(backend)) {
    // One thread makes the queue serial, so a read queued after a write finds the new value.
    m_executor.setMaxThreadCount(1);
}

// Defined here because the header only declares SecretBackend, and unique_ptr needs the complete
// type to delete it.
KeychainStore::~KeychainStore() = default;

KeychainStore& KeychainStore::shared() {
    // Never destroyed: callers may still hold futures of it while the process ends.
    static auto* const store = new KeychainStore(BuildInfo::bundleIdentifier + QStringLiteral(".secrets"),
                                                 std::make_unique<SecretServiceBackend>());
    return *store;
}

template <typename Work> auto KeychainStore::run(Work work) {
    return QtConcurrent::run(&m_executor, [this, work = std::move(work)]() {
        try {
            return work(*m_backend);
        } catch (const SecretBackendError& error) {
            // Thrown on the pool thread; the future keeps it and rethrows it where the caller
            // takes the result.
            throw keychainError(error);
        }
    });
}

QFuture<void> KeychainStore::setData(QByteArray data, QString account) {
    // Counted when asked for, so a write that fails later still makes copies look stale, which
    // costs no more than a fresh read.
    ++m_changes;
    rememberSecret(data);
    return run([this, data = std::move(data), account = std::move(account)](SecretBackend& backend) {
        backend.store(m_service, account, data);
    });
}

QFuture<void> KeychainStore::setString(QString text, QString account) {
    return setData(text.toUtf8(), std::move(account));
}

QFuture<std::optional<QByteArray>> KeychainStore::data(QString account) {
    return run([this, account = std::move(account)](SecretBackend& backend) {
        std::optional<QByteArray> bytes = backend.lookup(m_service, account);
        if (bytes)
            rememberSecret(*bytes);
        return bytes;
    });
}

QFuture<std::optional<QString>> KeychainStore::string(QString account) {
    return run([this, account = std::move(account)](SecretBackend& backend) -> std::optional<QString> {
        const std::optional<QByteArray> bytes = backend.lookup(m_service, account);
        if (!bytes)
            return std::nullopt;
        rememberSecret(*bytes);
        return QString::fromUtf8(*bytes);
    });
}

QFuture<void> KeychainStore::deleteItem(QString account) {
    ++m_changes;
    return run(
        [this, account = std::move(account)](SecretBackend& backend) { backend.clear(m_service, account); });
}

QFuture<QStringList> KeychainStore::allAccounts() {
    return run([this](SecretBackend& backend) { return backend.accounts(m_service); });
}

QFuture<void> KeychainStore::deleteAll(QSet<QString> keep) {
    ++m_changes;
    return run([this, keep = std::move(keep)](SecretBackend& backend) {
        // The list is read when the work runs, so it includes items from writes queued earlier,
        // while items from writes queued later survive.
        for (const QString& account : backend.accounts(m_service)) {
            if (!keep.contains(account))
                backend.clear(m_service, account);
        }
    });
}
