#pragma once

#include "platform/userfacingerror.h"

// Why an identity page, lookup or icon was refused although the transport succeeded.
class IdentityFetchError : public TypedError<IdentityFetchError> {
public:
    enum class Case {
        badURL,
        unsupportedURL,
        badServerResponse,
        cannotDecodeContentData,
        cannotParseResponse,
        dataLengthExceedsMaximum
    };

    explicit IdentityFetchError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    static QString describe(Case errorCase);

    Case m_case;
};
