/*
 * Sizes the camera's box from crown height and spread, then derives a shadow range from that box
 * and the camera distance.
 */
#include "tree/growth/treefocus.h"

#include <algorithm>
#include <cmath>

TreeFocus TreeFocus::framing(float crownTop, float spread) {
    const float height = std::max(3.0f, std::max(1.0f, crownTop) * 1.3f + 0.15f);
    const float width = std::max(3.4f, spread * 2.1f + 0.3f);
    return {{0, (height - 0.3f) / 2, 0}, {width, height + 0.3f, width}};
}

std::optional<float> ShadowReach::update(float distance, const TreeFocus& focus) {
    const float reach = std::max(focus.size.x, focus.size.y) * 0.9f + distance + 1;
    // Measured against the last accepted reach, so small moves add up until they count.
    if (std::abs(reach - m_reach) <= 0.5f)
        return std::nullopt;
    m_reach = reach;
    return reach;
}
