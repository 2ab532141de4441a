/*
 * Builds the message from the three parts before they are moved away, since the base is
 * initialised before the fields.
 */
#include "providers/http/readonlyviolation.h"

ReadOnlyViolation::ReadOnlyViolation(QString method, QString url, QString reason)
    : TypedError(QStringLiteral("Blocked ") + method + u' ' + url + QStringLiteral(": ") + reason)
    , m_method(std::move(method))
    , m_url(std::move(url))
    , m_reason(std::move(reason)) {}
