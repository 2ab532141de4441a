#pragma once

#include <QHashFunctions>
#include <QString>

// One POST endpoint the read-only gate lets through, with what its body must be.
struct ReadOnlyPOSTRule {
    enum class BodyKind {
        graphQLQuery,   // a JSON GraphQL request that only queries
        opaqueReadOnly, // any body: the endpoint itself only reads
        oauthJWTBearer  // an OAuth 2.0 token request with the JWT-bearer grant (RFC 7523)
    };

    QString host; // compared without regard to case
    QString path; // exact, or a prefix when it ends in "*"
    BodyKind kind = BodyKind::opaqueReadOnly;

    bool operator==(const ReadOnlyPOSTRule&) const = default;

    // Google's OAuth 2.0 token endpoint, the one POST in use.
    static ReadOnlyPOSTRule googleOAuthToken() {
        return {QStringLiteral("oauth2.googleapis.com"), QStringLiteral("/token"), BodyKind::oauthJWTBearer};
    }
};

inline size_t qHash(const ReadOnlyPOSTRule& rule, size_t seed = 0) noexcept {
    return qHashMulti(seed, rule.host, rule.path, static_cast<int>(rule.kind));
}
