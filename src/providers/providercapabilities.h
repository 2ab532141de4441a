#pragma once

#include "model/providerkind.h"
#include "providers/webhook/webhooksignaturescheme.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One numbered instruction of the wizard's connect step.
struct SetupStep {
    int id = 0;
    QString title;
    QString detail;
    std::optional<QString> copyable; // offered with a copy button under the step

    bool operator==(const SetupStep&) const = default;
};

// A credential field the wizard asks for beside the API key, handed to adapters under `key`.
struct ExtraField {
    QString key;
    QString label;
    QString placeholder;
    bool optional = false;
    std::optional<QString> help;

    bool operator==(const ExtraField&) const = default;
};

// What a provider can do and everything the wizard shows to connect it. Constant data.
struct ProviderCapabilities {
    bool supportsWebhook = false;
    bool supportsPolling = false;
    bool hasScopedKeys = false;
    bool canIntrospectScopes = false;
    WebhookSignatureScheme webhookSignatureScheme = WebhookSignatureScheme::unknown;
    QList<SetupStep> setupSteps;
    std::optional<QUrl> dashboardURL;
    QString signingSecretLabel;
    QString apiKeyLabel;
    QString apiKeyPlaceholder; // empty: none
    QStringList webhookEvents;
    QStringList requiredReadPermissions;
    bool webhookNeedsSecret = false;
    bool webhookURLToken = false;
    bool apiKeyIsFile = false;
    bool apiEnrichesWebhooks = false;
    QList<ExtraField> apiExtraFields;

    bool operator==(const ProviderCapabilities&) const = default;

    // The feature labels of the wizard's provider card, in order.
    QStringList badges() const;
};

ProviderCapabilities capabilities(ProviderKind kind);
