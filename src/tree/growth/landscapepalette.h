#pragma once

#include <cstdint>
#include <vector>

// The landscape's colours in the light and the dark appearance (sRGB, alpha 1).

struct LandscapeColor {
    float red = 0;
    float green = 0;
    float blue = 0;

    // 8-bit channels as written 0xRRGGBB.
    static constexpr LandscapeColor rgb(std::uint32_t hex) {
        return {static_cast<float>((hex >> 16) & 0xFF) / 255, static_cast<float>((hex >> 8) & 0xFF) / 255,
                static_cast<float>(hex & 0xFF) / 255};
    }
    // The colour `fraction` of the way to `other`.
    LandscapeColor blended(float fraction, LandscapeColor other) const;

    friend bool operator==(const LandscapeColor&, const LandscapeColor&) = default;
};

struct LandscapePalette {
    LandscapeColor skyTop;
    LandscapeColor horizon;
    LandscapeColor groundNear;
    LandscapeColor groundMid;
    LandscapeColor groundFar;
    // Near, middle, far.
    std::vector<LandscapeColor> ridges;

    static const LandscapePalette& light();
    static const LandscapePalette& dark();
    // A missing ridge colour is the last one given.
    LandscapeColor ridge(std::size_t index) const;
};
