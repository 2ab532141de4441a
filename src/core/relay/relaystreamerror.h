#pragma once

#include "platform/userfacingerror.h"

#include <QString>

// Why an open or opening stream connection ended.
class RelayStreamError : public TypedError<RelayStreamError> {
public:
    enum class Case { socketFailed, openingTimedOut, keepAliveTimedOut };

    // The socket's own description of what went wrong.
    static RelayStreamError socketFailed(const QString& detail);
    static RelayStreamError openingTimedOut();
    static RelayStreamError keepAliveTimedOut();

    Case errorCase() const { return m_case; }

private:
    RelayStreamError(Case errorCase, QString text);

    Case m_case;
};
