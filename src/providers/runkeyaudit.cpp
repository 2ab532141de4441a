/*
 * Checks a pasted API key by handing it to the provider's own adapter, and turns a blank key or an
 * exception from that check into a rejection with a readable text.
 */
#include "providers/runkeyaudit.h"

#include "providers/providercapabilities.h"

#include "platform/userfacingerror.h"

#include <exception>

// Parameters are taken by value because the coroutine can outlive the caller's arguments while it
// is suspended.
QCoro::Task<KeyAudit> runKeyAudit(ProviderKind kind, QString apiKey, QMap<QString, QString> extras,
                                  AdapterContext context) {
    const QString key = apiKey.trimmed();
    if (key.isEmpty())
        co_return KeyAudit::rejected(QStringLiteral("Paste a key first."));
    const std::unique_ptr<ProviderAdapter> adapter = makeAdapter(kind, context);
    // A provider without an adapter gets its verdict from its capabilities alone, with no request
    // made.
    if (!adapter) {
        co_return capabilities(kind).hasScopedKeys ? KeyAudit::restrictedUnverified()
                                                   : KeyAudit::fullAccessProviderLimitation();
    }
    // A named value: GCC destroys a temporary in an awaited call twice.
    ProviderCredentials credentials{key, std::move(extras)};
    try {
        co_return co_await adapter->audit(std::move(credentials));
    } catch (const UserFacingError& error) {
        co_return KeyAudit::rejected("Couldn't check this key: " + error.text());
    } catch (const std::exception& error) {
        co_return KeyAudit::rejected("Couldn't check this key: " + QString::fromUtf8(error.what()));
    }
}
