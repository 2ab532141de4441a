/*
 * Rejects webhook deliveries with an exception before looking at headers, body or secret.
 */
#include "providers/defaultadapter.h"

#include "providers/providererror.h"

QList<SaleEventDraft> DefaultAdapter::verifyAndParse(const HttpHeaders&, const QByteArray&,
                                                     const std::optional<QByteArray>&) const {
    throw ProviderError::notImplemented();
}
