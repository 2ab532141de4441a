#pragma once

#include "platform/userfacingerror.h"

#include <QString>

// The relay could not be reached because this computer is offline.
class RelayUnavailable : public TypedError<RelayUnavailable> {
public:
    static inline const QString unreachableText =
        QStringLiteral("Can't reach the Pennyloft relay. Check your internet connection and try again.");

    RelayUnavailable()
        : TypedError(unreachableText) {}

    const QString& message() const { return text(); }
};
