/*
 * Keeps the refused method, URL and reason apart from the composed message, so whoever catches the
 * error can read them without taking text to pieces.
 */
#pragma once

#include "platform/userfacingerror.h"

// A request the read-only gate refused before sending it.
class ReadOnlyViolation : public TypedError<ReadOnlyViolation> {
public:
    ReadOnlyViolation(QString method, QString url, QString reason);

    const QString& method() const { return m_method; }
    const QString& url() const { return m_url; }
    const QString& reason() const { return m_reason; }

    // Equal parts give an equal message, so the message isn't compared.
    bool operator==(const ReadOnlyViolation& other) const {
        return m_method == other.m_method && m_url == other.m_url && m_reason == other.m_reason;
    }

private:
    QString m_method;
    QString m_url;
    QString m_reason;
};
