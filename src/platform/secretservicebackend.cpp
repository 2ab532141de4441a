#include "platform/secretservicebackend.h"

// GLib names a member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

#include <memory>

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {"com.pennyloft.app.Secret",
                                       SECRET_SCHEMA_NONE,
                                       {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;
using ValueHandle = std::unique_ptr<SecretValue, ValueUnref>;
using ListHandle = std::unique_ptr<GList, ListFree>;

// Errors that mean no keyring can serve us: no session bus, no Secret Service on it, or a collection that
// stays locked because nobody could answer the unlock prompt.
bool meansUnavailable(const GError* error) {
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
            return true;
        default:
            return false;
        }
    }
    if (error->domain == SECRET_ERROR)
        return error->code == SECRET_ERROR_IS_LOCKED || error->code == SECRET_ERROR_NO_SUCH_OBJECT;
    // Connecting to a session bus that is absent fails before any D-Bus error exists.
    return error->domain == G_IO_ERROR;
}

[[noreturn]] void raise(GError* rawError) {
    const ErrorHandle error(rawError);
    const QString message = QString::fromUtf8(error->message);
    throw SecretBackendError(meansUnavailable(error.get()) ? SecretBackendError::Kind::unavailable
                                                           : SecretBackendError::Kind::failed,
                             error->code, message);
}

[[noreturn]] void raiseLocked() {
    throw SecretBackendError(SecretBackendError::Kind::unavailable, SECRET_ERROR_IS_LOCKED,
                             QStringLiteral("The keyring collection is locked."));
}

ListHandle search(const QByteArray& service, const QByteArray* account, SecretSearchFlags flags) {
    GError* error = nullptr;
    GList* items =
        account ? secret_password_search_sync(schema(), flags, nullptr, &error, "service",
                                              service.constData(), "account", account->constData(), nullptr)
                : secret_password_search_sync(schema(), flags, nullptr, &error, "service",
                                              service.constData(), nullptr);
    if (error)
        raise(error);
    return ListHandle(items);
}

} // namespace

void SecretServiceBackend::store(const QString& service, const QString& account, const QByteArray& secret) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray label = serviceText + ' ' + accountText;
    const ValueHandle value(secret_value_new(secret.constData(), secret.size(), "application/octet-stream"));
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value.get(), nullptr, &error, "service",
        serviceText.constData(), "account", accountText.constData(), nullptr);
    if (error)
        raise(error);
    if (!stored)
        raiseLocked();
}

std::optional<QByteArray> SecretServiceBackend::lookup(const QString& service, const QString& account) {
    const QByteArray accountText = account.toUtf8();
    const ListHandle items =
        search(service.toUtf8(), &accountText,
               static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS));
    if (!items)
        return std::nullopt;
    GError* error = nullptr;
    const ValueHandle value(secret_retrievable_retrieve_secret_sync(
        static_cast<SecretRetrievable*>(items.get()->data), nullptr, &error));
    if (error)
        raise(error);
    // An item found but still locked has no secret to give: that is not "no such item".
    if (!value)
        raiseLocked();
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

void SecretServiceBackend::clear(const QString& service, const QString& account) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", serviceText.constData(), "account",
                               accountText.constData(), nullptr);
    if (error)
        raise(error);
}

QStringList SecretServiceBackend::accounts(const QString& service) {
    const ListHandle items = search(service.toUtf8(), nullptr, SECRET_SEARCH_ALL);
    QStringList result;
    for (GList* entry = items.get(); entry; entry = entry->next) {
        GHashTable* attributes =
            secret_retrievable_get_attributes(static_cast<SecretRetrievable*>(entry->data));
        const auto* account = static_cast<const gchar*>(g_hash_table_lookup(attributes, "account"));
        if (account)
            result.append(QString::fromUtf8(account));
        g_hash_table_unref(attributes);
    }
    return result;
}
