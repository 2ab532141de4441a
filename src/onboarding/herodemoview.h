#pragma once

#include "core/fanout/islanditem.h"
#include "onboarding/herodemotimeline.h"

#include <QByteArray>
#include <QUuid>

#include <optional>

// The onboarding's sale demo: a fixed 19-dollar sale of our own app, drawn by the island's real parts.
class HeroDemoView {
public:
    using Values = HeroDemoValues;

    // The demo sale at `count` of its amount, in a new item each time.
    static IslandItem demoItem(double count);
    // Our icon's artwork square as a 176 × 176 ARGB PNG, made once per run; none when it cannot be made.
    static const std::optional<QByteArray>& demoIconPNG();
    // Made once per run.
    static QUuid demoAppID();
};
