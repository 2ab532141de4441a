#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The relay's request URL: the base's own path, exactly one "/", then the relative path (already
// percent-encoded). A base of "https://host/relay" or "https://host/relay/" gives ".../relay/v1/register".
QUrl relayRequestURL(const QUrl& baseURL, const QString& encodedRelativePath);

// An endpoint id as one percent-encoded path segment; no value for ids that cannot be one ("", ".", "..").
std::optional<QString> endpointPathSegment(const QString& endpointID);
