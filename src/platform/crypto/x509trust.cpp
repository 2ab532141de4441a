/*
 * Checks a leaf certificate against a single anchor with OpenSSL. The anchor goes into a fresh
 * store, the intermediates into an untrusted stack, and a context joins both with the leaf and the
 * time. Setup failures give notCreated, which keeps them apart from a chain that was checked and
 * rejected.
 */
#include "platform/crypto/x509trust.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>

namespace crypto {

namespace {

// Years 1 to 9999 are all an ASN.1 time can say; a later or earlier moment cannot make anything valid.
time_t clampedTime(const QDateTime& at) {
    constexpr qint64 earliest = -62135596800;
    constexpr qint64 latest = 253402300799;
    return static_cast<time_t>(std::clamp(at.toSecsSinceEpoch(), earliest, latest));
}

// Frees the stack but not its certificates: sk_X509_push takes no reference, so they still belong
// to the caller's X509Certificate objects.
void freeUntrusted(STACK_OF(X509) * stack) {
    sk_X509_free(stack);
}

} // namespace

TrustEvaluation evaluateTrust(const X509Certificate& leaf, const QList<X509Certificate>& intermediates,
                              const X509Certificate& anchor, const QDateTime& at) {
    using Outcome = TrustEvaluation::Outcome;
    // Handles are destroyed in reverse order, so the context goes before the stack and store it
    // points to.
    OpenSslHandle<X509_STORE, X509_STORE_free> store{X509_STORE_new()};
    OpenSslHandle<STACK_OF(X509), freeUntrusted> untrusted{sk_X509_new_null()};
    OpenSslHandle<X509_STORE_CTX, X509_STORE_CTX_free> context{X509_STORE_CTX_new()};
    if (!store || !untrusted || !context || X509_STORE_add_cert(store.get(), anchor.handle()) != 1)
        return {Outcome::notCreated, {}};
    for (const X509Certificate& intermediate : intermediates) {
        if (sk_X509_push(untrusted.get(), intermediate.handle()) <= 0)
            return {Outcome::notCreated, {}};
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.handle(), untrusted.get()) != 1)
        return {Outcome::notCreated, {}};
    // Must follow the init call, which sets up fresh verification parameters, and precede the
    // verification that reads the time.
    X509_STORE_CTX_set_time(context.get(), 0, clampedTime(at));
    if (X509_verify_cert(context.get()) == 1)
        return {Outcome::trusted, {}};
    const int error = X509_STORE_CTX_get_error(context.get());
    return {Outcome::untrusted,
            error == X509_V_OK ? QString() : QString::fromUtf8(X509_verify_cert_error_string(error))};
}

} // namespace crypto
