#pragma once

#include "providers/keyaudit.h"

struct Source;

// The typed view of a source's stored key audit: a missing or unreadable audit reads as notApplicable.
KeyAudit keyAudit(const Source& source);
void setKeyAudit(Source& source, const KeyAudit& audit);
