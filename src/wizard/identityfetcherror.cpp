/*
 * Gives each refusal its fixed sentence, which goes to the base class, and keeps the case for
 * callers that must tell refusals apart.
 */
#include "wizard/identityfetcherror.h"

IdentityFetchError::IdentityFetchError(Case errorCase)
    : TypedError(describe(errorCase))
    , m_case(errorCase) {}

// Static because it runs before the base class and m_case are initialised.
QString IdentityFetchError::describe(Case errorCase) {
    switch (errorCase) {
    case Case::badURL:
        return QStringLiteral("The address is not valid.");
    case Case::unsupportedURL:
        return QStringLiteral("Only web addresses can be read.");
    case Case::badServerResponse:
        return QStringLiteral("The server sent a bad response.");
    case Case::cannotDecodeContentData:
        return QStringLiteral("The download is not an image that can be read.");
    case Case::cannotParseResponse:
        return QStringLiteral("The server's answer could not be read.");
    case Case::dataLengthExceedsMaximum:
        return QStringLiteral("The download is too large.");
    }
    return {};
}
