#pragma once

#include "providers/http/httptransport.h"
#include "providers/http/readonlyhttpclient.h"
#include "providers/provideradapter.h"

#include <QDateTime>

#include <functional>
#include <memory>

// What a made adapter talks through and reads the time from: the process-wide session and the system
// clock, unless a test points them elsewhere.
struct AdapterContext {
    std::shared_ptr<const HttpTransport> session = ReadOnlyHTTPClient::sharedSession();
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};

// A fresh adapter for one use (a relay frame, a poll round, a backfill, a key check). Null when the kind
// has none; callers handle that.
std::unique_ptr<ProviderAdapter> makeAdapter(ProviderKind kind, const AdapterContext& context = {});
