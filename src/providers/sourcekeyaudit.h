#pragma once

#include "providers/keyaudit.h"

#include <optional>

struct Source;

// The source's stored key audit; none when nothing is stored or it does not decode.
std::optional<KeyAudit> storedKeyAudit(const Source& source);
// The same, with a missing or unreadable audit read as notApplicable.
KeyAudit keyAudit(const Source& source);
void setKeyAudit(Source& source, const KeyAudit& audit);
