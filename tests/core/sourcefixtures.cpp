/*
 * Builds a webhook-only source record in memory, with a fresh random id on each call and a fixed
 * creation time.
 */
#include "sourcefixtures.h"

#include "model/storedenum.h"

Source fixtureSource(const QUuid& appID, ProviderKind provider, std::optional<QString> relayEndpointID) {
    Source source;
    source.id = QUuid::createUuid();
    source.appID = appID;
    source.providerRaw = storedText(provider);
    source.modeRaw = storedText(SourceMode::webhookOnly);
    // Derived from the source's own id, so two sources of one app get different references.
    source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces);
    source.relayEndpointID = std::move(relayEndpointID);
    source.statusRaw = QStringLiteral("waiting");
    source.isPrimary = true;
    source.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return source;
}
