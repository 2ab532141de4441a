#pragma once

#include "model/source.h"

#include <QString>
#include <QUuid>

#include <optional>

// A webhook source of the app with its keychain reference named after the endpoint.
Source fixtureSource(const QUuid& appID, ProviderKind provider, std::optional<QString> relayEndpointID);
