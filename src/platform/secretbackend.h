#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Why a secret store refused an operation: `unavailable` when no keyring answers (no service on the bus);
// `locked` when the keyring is there but its collection is locked; `failed` for anything else, with the
// store's own code and text.
class SecretBackendError : public std::runtime_error {
public:
    enum class Kind { unavailable, locked, failed };

    SecretBackendError(Kind kind, int code, QString message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_code(code)
        , m_message(std::move(message)) {}

    Kind kind() const { return m_kind; }
    int code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    int m_code;
    QString m_message;
};

// Items are identified by (service, account) and hold bytes. Calls block and throw SecretBackendError; the
// caller runs them one at a time on a thread of its own.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;

    // Creates the item or replaces its value.
    virtual void store(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // No value when there is no such item.
    virtual std::optional<QByteArray> lookup(const QString& service, const QString& account) = 0;
    // A missing item is not an error.
    virtual void clear(const QString& service, const QString& account) = 0;
    // The accounts of every item of the service, in the store's order.
    virtual QStringList accounts(const QString& service) = 0;
};
