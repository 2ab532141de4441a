/*
 * Models the outcome of a key check as a variant whose alternatives carry data only where there is
 * some: the scopes found, or the reason for a refusal. The static makers wrap an alternative,
 * explanation and toJson read it, and fromJson rebuilds it or throws the error type declared last.
 */
#pragma once

#include "platform/userfacingerror.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <variant>

// The verdict on an API key, kept with its source as a one-member JSON object named after the case.
struct KeyAudit {
    struct VerifiedReadOnly {
        QStringList scopes;
        bool operator==(const VerifiedReadOnly&) const = default;
    };
    // The key was accepted, but what it may do could not be listed.
    struct RestrictedUnverified {
        bool operator==(const RestrictedUnverified&) const = default;
    };
    struct FullAccessProviderLimitation {
        bool operator==(const FullAccessProviderLimitation&) const = default;
    };
    struct Rejected {
        QString reason;
        bool operator==(const Rejected&) const = default;
    };
    // Webhook-only use, where there is no API key to check.
    struct NotApplicable {
        bool operator==(const NotApplicable&) const = default;
    };

    // The position of an alternative is also its index into the JSON names in the source file, so
    // both lists change together. VerifiedReadOnly comes first, so a value-initialised KeyAudit
    // holds it, with no scopes.
    std::variant<VerifiedReadOnly, RestrictedUnverified, FullAccessProviderLimitation, Rejected,
                 NotApplicable>
        verdict;

    static KeyAudit verifiedReadOnly(QStringList scopes) { return {VerifiedReadOnly{std::move(scopes)}}; }
    static KeyAudit restrictedUnverified() { return {RestrictedUnverified{}}; }
    static KeyAudit fullAccessProviderLimitation() { return {FullAccessProviderLimitation{}}; }
    static KeyAudit rejected(QString reason) { return {Rejected{std::move(reason)}}; }
    static KeyAudit notApplicable() { return {NotApplicable{}}; }

    bool operator==(const KeyAudit&) const = default;

    // The sentence shown under the verdict.
    QString explanation() const;

    nlohmann::json toJson() const;
    // Throws KeyAuditDecodingError on any other shape.
    static KeyAudit fromJson(const nlohmann::json& json);
};

class KeyAuditDecodingError : public TypedError<KeyAuditDecodingError> {
public:
    using TypedError::TypedError;
};
