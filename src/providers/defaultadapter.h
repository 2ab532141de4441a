#pragma once

#include "providers/provideradapter.h"

// A provider whose own adapter is not in this build yet: the contract's default network operations, and
// every delivery refused rather than accepted unread.
class DefaultAdapter : public ProviderAdapter {
public:
    explicit DefaultAdapter(ProviderKind kind)
        : m_kind(kind) {}

    ProviderKind kind() const override { return m_kind; }

    // Always throws ProviderError::notImplemented().
    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

private:
    ProviderKind m_kind;
};
