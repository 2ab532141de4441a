/*
 * Stores, finds and removes secrets through libsecret's blocking calls and turns their failures
 * into SecretBackendError. Writes and removals first pass refuseWhenLocked(), while lookup() and
 * accounts() share search(), which is never given the flag that unlocks. GLib errors end in
 * raise(), which sorts them into locked, unavailable or failed; a refusal that comes without a
 * GLib error ends in raiseLocked(). The handles release what libsecret returns, also when one of
 * these throws.
 */
#include "platform/secretservicebackend.h"

// GLib names a member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

#include <memory>

namespace {

// Static, because libsecret gets a pointer to it on each call. The entry with a null name ends the
// attribute list. With SECRET_SCHEMA_NONE the schema name is part of the match, so changing it
// would hide the items already stored.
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
// Frees the list's links and also drops the reference held on each item; g_list_free alone would
// leak the items.
struct ListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;
using ValueHandle = std::unique_ptr<SecretValue, ValueUnref>;
using ListHandle = std::unique_ptr<GList, ListFree>;

// Errors that mean no keyring can serve us: no session bus, no Secret Service on it, or no collection.
bool meansUnavailable(const GError* error) {
    // An error code has meaning only within its domain, so the domain is compared before the code.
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
        return error->code == SECRET_ERROR_NO_SUCH_OBJECT;
    // Connecting to a session bus that is absent fails before any D-Bus error exists.
    return error->domain == G_IO_ERROR;
}

// Takes ownership of the error. The text is copied into a QString because the handle frees the
// GError as the exception leaves this function.
[[noreturn]] void raise(GError* rawError) {
    const ErrorHandle error(rawError);
    const QString message = QString::fromUtf8(error->message);
    SecretBackendError::Kind kind = SecretBackendError::Kind::failed;
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        kind = SecretBackendError::Kind::locked;
    else if (meansUnavailable(error.get()))
        kind = SecretBackendError::Kind::unavailable;
    throw SecretBackendError(kind, error->code, message);
}

[[noreturn]] void raiseLocked() {
    throw SecretBackendError(SecretBackendError::Kind::locked, SECRET_ERROR_IS_LOCKED,
                             QStringLiteral("The keyring collection is locked."));
}

struct ServiceUnref {
    void operator()(SecretService* service) const { g_object_unref(service); }
};
struct CollectionUnref {
    void operator()(SecretCollection* collection) const { g_object_unref(collection); }
};

// Storing into a locked collection would make libsecret ask the user to unlock it from whatever thread
// stores; unlocking is the user's own step (the keyring's prompt, asked for on purpose), so a locked default
// collection refuses the write instead.
void refuseWhenLocked() {
    // GLib requires the error pointer to be null before a call. It can be reused for the second
    // call below because raise() does not return.
    GError* error = nullptr;
    const std::unique_ptr<SecretService, ServiceUnref> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    if (error)
        raise(error);
    const std::unique_ptr<SecretCollection, CollectionUnref> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error)
        raise(error);
    // A null collection without an error means that the default alias names none; nothing is
    // locked then, so the caller goes on.
    if (collection && secret_collection_get_locked(collection.get()))
        raiseLocked();
}

// A null account leaves that attribute out and so matches every account of the service. The
// attributes are passed as name and value pairs closed by a null pointer, and each name must be in
// schema(). No match is not an error: it gives an empty handle, since GLib's empty list is a null
// pointer.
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
    // Kept in named variables because the calls below take bare pointers into these buffers.
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    // The label is only what keyring programs display, such as "service account"; items are found
    // by their attributes.
    const QByteArray label = serviceText + ' ' + accountText;
    refuseWhenLocked();
    // The length is passed explicitly, so a secret may contain zero bytes.
    const ValueHandle value(secret_value_new(secret.constData(), secret.size(), "application/octet-stream"));
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value.get(), nullptr, &error, "service",
        serviceText.constData(), "account", accountText.constData(), nullptr);
    if (error)
        raise(error);
    // Not stored, yet no error was set: reported as locked, so that the caller does not take the
    // secret for saved.
    if (!stored)
        raiseLocked();
}

std::optional<QByteArray> SecretServiceBackend::lookup(const QString& service, const QString& account) {
    const QByteArray accountText = account.toUtf8();
    // Without SECRET_SEARCH_ALL at most one item comes back, so its first entry is the answer.
    const ListHandle items = search(service.toUtf8(), &accountText, SECRET_SEARCH_LOAD_SECRETS);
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
    // Copies the bytes, which belong to the value and go away with its handle.
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

void SecretServiceBackend::clear(const QString& service, const QString& account) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    refuseWhenLocked();
    GError* error = nullptr;
    // The result is ignored because false without an error means that nothing matched, and a
    // missing item is fine here.
    secret_password_clear_sync(schema(), nullptr, &error, "service", serviceText.constData(), "account",
                               accountText.constData(), nullptr);
    if (error)
        raise(error);
}

QStringList SecretServiceBackend::accounts(const QString& service) {
    // Attributes can be read while an item is locked, so no secrets are loaded and locked items
    // are listed too.
    const ListHandle items = search(service.toUtf8(), nullptr, SECRET_SEARCH_ALL);
    QStringList result;
    for (GList* entry = items.get(); entry; entry = entry->next) {
        GHashTable* attributes =
            secret_retrievable_get_attributes(static_cast<SecretRetrievable*>(entry->data));
        const auto* account = static_cast<const gchar*>(g_hash_table_lookup(attributes, "account"));
        if (account)
            result.append(QString::fromUtf8(account));
        // The table is a reference of our own for each item; it is released only after the account
        // text has been copied out of it.
        g_hash_table_unref(attributes);
    }
    return result;
}
