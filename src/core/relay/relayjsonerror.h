#pragma once

#include "platform/userfacingerror.h"

// Bytes from the relay that should have been JSON and were not.
class RelayJsonError : public TypedError<RelayJsonError> {
public:
    RelayJsonError()
        : TypedError(QStringLiteral("The relay sent data that is not valid JSON.")) {}
};
