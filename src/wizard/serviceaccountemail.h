#pragma once

#include <QString>

#include <optional>

// The "client_email" of a service-account key file's text, shown beside the key button; none for an empty
// text, text that is no JSON object, or a member that is not a string.
std::optional<QString> serviceAccountEmail(const QString& keyText);
