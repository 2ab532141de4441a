#pragma once

#include "model/providerkind.h"
#include "model/source.h"

#include <QList>

#include <vector>

// The providers an app's card shows, each once: primary sources first, then the earliest created.
struct SourceLogos {
    QList<ProviderKind> providers;
    bool needsAttention = false; // some source is in error

    bool operator==(const SourceLogos&) const = default;

    static SourceLogos of(std::vector<Source> sources);
};
