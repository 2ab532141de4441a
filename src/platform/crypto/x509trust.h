#pragma once

#include "platform/crypto/x509certificate.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace crypto {

struct TrustEvaluation {
    enum class Outcome { trusted, untrusted, notCreated };
    Outcome outcome = Outcome::notCreated;
    QString failure; // the library's reason when untrusted; may be empty
};

// Builds a chain from the leaf through the untrusted intermediates to the anchor, which is the only
// trusted certificate: no system store, no default paths, no fetching. Validity is judged at `at`.
TrustEvaluation evaluateTrust(const X509Certificate& leaf, const QList<X509Certificate>& intermediates,
                              const X509Certificate& anchor, const QDateTime& at);

} // namespace crypto
