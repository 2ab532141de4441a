/*
 * Composes the user-facing sentence once, at construction, from the error case and its detail.
 */
#include "providers/providererror.h"

// The base class is initialised first, so describe() reads the detail before it is moved into
// m_detail.
ProviderError::ProviderError(Case errorCase, QString detail)
    : TypedError(describe(errorCase, detail))
    , m_case(errorCase)
    , m_detail(std::move(detail)) {}

QString ProviderError::describe(Case errorCase, const QString& detail) {
    switch (errorCase) {
    case Case::missingHeader:
        return QStringLiteral("Missing header ") + detail + u'.';
    case Case::malformedPayload:
        return QStringLiteral("Malformed payload: ") + detail;
    case Case::unsupportedEvent:
        return QStringLiteral("Ignored event type ") + detail + u'.';
    case Case::invalidSignature:
        return QStringLiteral("Webhook signature is invalid.");
    case Case::timestampOutOfTolerance:
        return QStringLiteral("Webhook timestamp is outside the 5-minute tolerance.");
    case Case::missingSecret:
        return QStringLiteral("No signing secret configured for this source.");
    // Leaves the switch for the shared final text, which also covers values outside the enum.
    case Case::notImplemented:
        break;
    }
    return QStringLiteral("Not implemented yet for this provider.");
}
