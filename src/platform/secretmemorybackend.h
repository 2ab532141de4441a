#pragma once

#include "platform/secretbackend.h"

#include <QList>

// Keeps items in memory, in insertion order; like every backend it is used from one thread at a time. For
// tests: failWith makes every later call throw that error until it is cleared.
class SecretMemoryBackend : public SecretBackend {
public:
    void store(const QString& service, const QString& account, const QByteArray& secret) override;
    std::optional<QByteArray> lookup(const QString& service, const QString& account) override;
    void clear(const QString& service, const QString& account) override;
    QStringList accounts(const QString& service) override;

    void failWith(std::optional<SecretBackendError> error);

private:
    struct Item {
        QString service;
        QString account;
        QByteArray secret;
    };

    void throwIfFailing() const;
    qsizetype indexOf(const QString& service, const QString& account) const;

    QList<Item> m_items;
    std::optional<SecretBackendError> m_failure;
};
