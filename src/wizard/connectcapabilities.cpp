/*
 * Flattens a provider's capabilities into nested QVariant maps and lists that QML can read without
 * knowing the C++ types. The stored provider text is first turned into a ProviderKind, whose
 * capabilities then fill the map; optional values become empty strings or an empty URL, so a known
 * provider has every key.
 */
#include "wizard/connectcapabilities.h"

#include "model/providerkind.h"
#include "providers/providercapabilities.h"

#include <QVariantList>

QVariantMap ConnectCapabilities::of(const QString& kind) {
    const std::optional<ProviderKind> provider = fromStoredText<ProviderKind>(kind);
    if (!provider)
        return {};
    const ProviderCapabilities caps = capabilities(*provider);
    QVariantList steps;
    // Steps keep the order of the capabilities. An absent copyable text becomes an empty string,
    // which QML cannot tell from a stored empty one.
    for (const SetupStep& step : caps.setupSteps)
        steps.append(QVariantMap{{QStringLiteral("id"), step.id},
                                 {QStringLiteral("title"), step.title},
                                 {QStringLiteral("detail"), step.detail},
                                 {QStringLiteral("copyable"), step.copyable.value_or(QString())}});
    QVariantList extras;
    for (const ExtraField& field : caps.apiExtraFields)
        extras.append(QVariantMap{
            {QStringLiteral("key"), field.key},
            {QStringLiteral("label"), field.label},
            {QStringLiteral("placeholder"),
             field.optional ? field.placeholder + QStringLiteral(" (optional)") : field.placeholder},
            {QStringLiteral("help"), field.help.value_or(QString())}});
    // Escaping follows the join and touches the names alone, leaving the sentence's own bold
    // markup intact. Names "a" and "b" end the sentence with "a, b."
    const QString permissions =
        caps.requiredReadPermissions.isEmpty()
            ? QString()
            : QStringLiteral("Enable only these permissions, all <b>Read</b>: %1.")
                  .arg(caps.requiredReadPermissions.join(QStringLiteral(", ")).toHtmlEscaped());
    return {{QStringLiteral("displayName"), displayName(*provider)},
            {QStringLiteral("showsModePicker"), caps.supportsPolling || caps.apiEnrichesWebhooks},
            {QStringLiteral("apiKeyIsFile"), caps.apiKeyIsFile},
            {QStringLiteral("webhookNeedsSecret"), caps.webhookNeedsSecret},
            {QStringLiteral("setupSteps"), steps},
            {QStringLiteral("dashboardURL"), caps.dashboardURL.value_or(QUrl())},
            {QStringLiteral("signingSecretLabel"), caps.signingSecretLabel},
            {QStringLiteral("apiKeyLabel"), caps.apiKeyLabel},
            {QStringLiteral("apiKeyPlaceholder"),
             caps.apiKeyPlaceholder.isEmpty() ? QStringLiteral("Paste key") : caps.apiKeyPlaceholder},
            {QStringLiteral("permissionsSentence"), permissions},
            {QStringLiteral("extraFields"), extras}};
}
