#pragma once

#include "wizard/identitysession.h"

#include <QByteArray>
#include <QUrl>

#include <qcorotask.h>

// The one way the identity resolver reads from the web: a GET of an http or https address that follows at
// most five redirects, none to a less safe or non-web address, ends within the session's deadline and
// stops reading at a byte limit. Transport failures are NetworkError, refusals IdentityFetchError. Kept
// trivially destructible and used as a named value: g++ 12 destroys a temporary twice when an awaited call
// on it throws.
struct BoundedFetch {
    enum class OverLimit { cut, fail };

    qint64 byteLimit = 0;
    OverLimit overLimit = OverLimit::fail;
    const char* accept = nullptr; // the Accept header, none when null

    struct Answer {
        int status = 0;
        QByteArray body;
    };

    QCoro::Task<Answer> get(QUrl url, const IdentitySession& session) const;
};

// http or https with a host.
bool isWebURL(const QUrl& url);
