#include "apps/sourcelogos.h"

#include <algorithm>

SourceLogos SourceLogos::of(std::vector<Source> sources) {
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        if (a.isPrimary != b.isPrimary)
            return a.isPrimary;
        return a.createdAt < b.createdAt;
    });
    SourceLogos logos;
    for (const Source& source : sources) {
        if (!logos.providers.contains(source.provider()))
            logos.providers.append(source.provider());
        if (source.status().status == SourceStatus::Case::error)
            logos.needsAttention = true;
    }
    return logos;
}
