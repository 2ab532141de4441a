/*
 * Puts per-thread caches in front of certificate parsing and chain evaluation. Only successes are
 * stored: bytes that do not parse and chains that are not trusted are worked out again on each
 * request. Since forThisThread gives each thread its own instance, the tables need no lock.
 */
#include "platform/crypto/x509trustmemo.h"

#include <QtEndian>

namespace crypto {

namespace {

// Enough for the chains one provider rotates through; a full table simply starts over.
constexpr qsizetype capacity = 64;

// Called before an insertion, so a table holding 64 entries is emptied first and never grows past
// that.
template <typename T> void makeRoom(QHash<QByteArray, T>& table) {
    if (table.size() >= capacity)
        table.clear();
}

// Each length prefix marks where a certificate ends. Without it, "ab" then "c" would give the same
// key as "a" then "bc".
QByteArray chainKey(const QList<X509Certificate>& chain) {
    QByteArray key;
    for (const X509Certificate& certificate : chain) {
        const quint32 length = qToBigEndian(static_cast<quint32>(certificate.der().size()));
        key.append(reinterpret_cast<const char*>(&length), sizeof length).append(certificate.der());
    }
    return key;
}

} // namespace

X509TrustMemo& X509TrustMemo::forThisThread() {
    thread_local X509TrustMemo memo;
    return memo;
}

std::optional<X509Certificate> X509TrustMemo::certificate(const QByteArray& der) {
    if (const auto known = m_certificates.constFind(der); known != m_certificates.constEnd())
        return *known;
    std::optional<X509Certificate> parsed = X509Certificate::fromDER(der);
    if (parsed) {
        makeRoom(m_certificates);
        m_certificates.insert(der, *parsed);
    }
    return parsed;
}

TrustEvaluation X509TrustMemo::evaluateTrust(const X509Certificate& leaf,
                                             const QList<X509Certificate>& intermediates,
                                             const X509Certificate& anchor, const QDateTime& at) {
    QList<X509Certificate> chain{leaf};
    chain.append(intermediates);
    chain.append(anchor);
    const QByteArray key = chainKey(chain);
    // A hit outside the stored window falls through to a full evaluation.
    if (const auto known = m_trustedChains.constFind(key);
        known != m_trustedChains.constEnd() && known->after < at && at < known->before) {
        return {TrustEvaluation::Outcome::trusted, {}};
    }
    TrustEvaluation evaluation = crypto::evaluateTrust(leaf, intermediates, anchor, at);
    if (evaluation.outcome != TrustEvaluation::Outcome::trusted)
        return evaluation;
    // Narrowed to the overlap of all validity periods: the latest start and the earliest end. A
    // leaf valid March to June under an anchor valid January to May gives March to May.
    Window window{chain.front().notBefore(), chain.front().notAfter()};
    for (const X509Certificate& certificate : chain) {
        const QDateTime notBefore = certificate.notBefore();
        const QDateTime notAfter = certificate.notAfter();
        // The verdict still stands for this call, but without readable times there is no window to
        // store it under.
        if (!notBefore.isValid() || !notAfter.isValid())
            return evaluation;
        window.after = std::max(window.after, notBefore);
        window.before = std::min(window.before, notAfter);
    }
    makeRoom(m_trustedChains);
    m_trustedChains.insert(key, window);
    return evaluation;
}

} // namespace crypto
