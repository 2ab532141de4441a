#pragma once

#include <QByteArray>
#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

class SecretBackend;

// The system's one store of secrets: items of one service, named by account, holding bytes. Every operation
// runs on the store's own thread, one at a time, so a write-then-add or list-then-delete never interleaves
// with another; callers co_await the future and resume on their own thread. Failures are KeychainError.
// Every text value it takes or gives is remembered as a secret that no log line or report may show.
class KeychainStore {
public:
    KeychainStore(QString service, std::unique_ptr<SecretBackend> backend);
    ~KeychainStore();
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    // The process's store: the desktop keyring under "<bundle identifier>.secrets".
    static KeychainStore& shared();

    const QString& service() const { return m_service; }

    // Creates the item or replaces its value.
    QFuture<void> setData(QByteArray data, QString account);
    QFuture<void> setString(QString text, QString account);
    // No value when there is no such item.
    QFuture<std::optional<QByteArray>> data(QString account);
    // The bytes as UTF-8; invalid sequences become U+FFFD.
    QFuture<std::optional<QString>> string(QString account);
    // A missing item is a success.
    QFuture<void> deleteItem(QString account);
    QFuture<QStringList> allAccounts();
    // Deletes every item of the service whose account is not kept; stops at the first failure.
    QFuture<void> deleteAll(QSet<QString> keep);

    // Counts the writes and deletions asked for so far, so that a copy of a secret can tell it may be stale.
    quint64 changeCount() const { return m_changes; }

private:
    template <typename Work> auto run(Work work);

    QString m_service;
    std::unique_ptr<SecretBackend> m_backend;
    std::atomic<quint64> m_changes = 0;
    // Declared last so that it is destroyed first: its destructor waits for the work in flight.
    QThreadPool m_executor;
};
