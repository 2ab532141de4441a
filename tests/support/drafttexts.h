#pragma once

#include "model/saleeventdraft.h"

#include <QList>

#include <string>
#include <vector>

// Drafts as their JSON texts, so that a failed comparison shows which field differs.
inline std::vector<std::string> draftTexts(const QList<SaleEventDraft>& drafts) {
    std::vector<std::string> texts;
    for (const SaleEventDraft& draft : drafts)
        texts.push_back(toJson(draft).dump());
    return texts;
}
