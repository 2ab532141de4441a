/*
 * Defines an exception that records which check failed, plus a detail where one helps. The
 * constructor is private, so new errors come from the static functions, which pair a case with its
 * detail; the message is derived from both.
 */
#pragma once

#include "platform/userfacingerror.h"

// What adapters and the webhook helpers raise; the text becomes the source's status message.
class ProviderError : public TypedError<ProviderError> {
public:
    enum class Case {
        missingHeader,
        malformedPayload,
        unsupportedEvent,
        invalidSignature,
        timestampOutOfTolerance,
        missingSecret,
        notImplemented
    };

    static ProviderError missingHeader(const QString& name) { return {Case::missingHeader, name}; }
    static ProviderError malformedPayload(const QString& detail) { return {Case::malformedPayload, detail}; }
    static ProviderError unsupportedEvent(const QString& type) { return {Case::unsupportedEvent, type}; }
    // Cases whose sentence is fixed store an empty detail.
    static ProviderError invalidSignature() { return {Case::invalidSignature, {}}; }
    static ProviderError timestampOutOfTolerance() { return {Case::timestampOutOfTolerance, {}}; }
    static ProviderError missingSecret() { return {Case::missingSecret, {}}; }
    static ProviderError notImplemented() { return {Case::notImplemented, {}}; }

    Case errorCase() const { return m_case; }
    const QString& detail() const { return m_detail; }

    // The message needs no comparison, since describe() derives it from these two fields.
    bool operator==(const ProviderError& other) const {
        return m_case == other.m_case && m_detail == other.m_detail;
    }

private:
    ProviderError(Case errorCase, QString detail);
    static QString describe(Case errorCase, const QString& detail);

    Case m_case;
    QString m_detail;
};
