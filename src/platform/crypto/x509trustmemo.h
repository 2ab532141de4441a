#pragma once

#include "platform/crypto/x509trust.h"

#include <QHash>

namespace crypto {

// Parsing a certificate and checking a chain's signatures take milliseconds in OpenSSL 3.0 (P-384 above all),
// while deliveries keep presenting the same few certificates. Both answers depend on the bytes alone, so each
// thread keeps its recent ones. A trusted chain is reused only for a moment strictly inside every one of its
// certificates' validity windows; everything else is evaluated afresh.
class X509TrustMemo {
public:
    static X509TrustMemo& forThisThread();

    std::optional<X509Certificate> certificate(const QByteArray& der);
    TrustEvaluation evaluateTrust(const X509Certificate& leaf, const QList<X509Certificate>& intermediates,
                                  const X509Certificate& anchor, const QDateTime& at);

private:
    struct Window {
        QDateTime after;
        QDateTime before;
    };

    QHash<QByteArray, X509Certificate> m_certificates;
    QHash<QByteArray, Window> m_trustedChains;
};

} // namespace crypto
