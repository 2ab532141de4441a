#pragma once

#include "tree/growth/float3.h"

#include <optional>

// The box the camera keeps in view, framed from the tree's height and reach.
struct TreeFocus {
    Float3 center{0, 1.35f, 0};
    Float3 size{3.4f, 3.3f, 3.4f};

    static TreeFocus framing(float crownTop, float spread);

    friend bool operator==(const TreeFocus&, const TreeFocus&) = default;
};

// The sun's shadow range, fitted to the camera distance; only moves of more than 0.5 rebuild the shadow.
class ShadowReach {
public:
    // The new maximum distance when the shadow must be rebuilt, else none.
    std::optional<float> update(float distance, const TreeFocus& focus);
    float reach() const { return m_reach; }

private:
    float m_reach = 0;
};
