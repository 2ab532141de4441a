/*
 * Turns stored provider text into a ProviderKind and passes it to the free functions of the same
 * names, which need the :: because the methods hide them.
 */
#include "design/providerinfo.h"

#include "model/providerkind.h"

namespace {

ProviderKind providerOf(const QString& kind) {
    return fromStoredText<ProviderKind>(kind).value_or(ProviderKind::stripe);
}

} // namespace

QString ProviderInfo::displayName(const QString& kind) const {
    return ::displayName(providerOf(kind));
}

QString ProviderInfo::brandColorHex(const QString& kind) const {
    return ::brandColorHex(providerOf(kind));
}
