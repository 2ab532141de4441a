#pragma once

#include "platform/secretbackend.h"

// The desktop keyring through the freedesktop Secret Service (libsecret): items of the schema
// "com.pennyloft.app.Secret" with the string attributes "service" and "account", in the default collection.
// It never asks to unlock a locked collection: reads and writes then fail as locked, and the user unlocks
// through KeyringLock.
class SecretServiceBackend : public SecretBackend {
public:
    void store(const QString& service, const QString& account, const QByteArray& secret) override;
    std::optional<QByteArray> lookup(const QString& service, const QString& account) override;
    void clear(const QString& service, const QString& account) override;
    QStringList accounts(const QString& service) override;
};
