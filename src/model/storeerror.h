#pragma once

#include "platform/userfacingerror.h"

// A failure of the sales database; the text is the database's own message.
class StoreError : public TypedError<StoreError> {
public:
    using TypedError::TypedError;
};
