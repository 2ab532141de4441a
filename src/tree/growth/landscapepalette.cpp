/*
 * Mixes colours channel by channel on the sRGB values and supplies the two built-in palettes,
 * which are built on first use and then shared by reference.
 */
#include "tree/growth/landscapepalette.h"

#include <algorithm>

LandscapeColor LandscapeColor::blended(float fraction, LandscapeColor other) const {
    // The fraction is not clamped, so values outside 0 to 1 extrapolate.
    return {red + (other.red - red) * fraction, green + (other.green - green) * fraction,
            blue + (other.blue - blue) * fraction};
}

const LandscapePalette& LandscapePalette::light() {
    // Initialised by position, so the order must follow the struct's fields.
    static const LandscapePalette palette{
        LandscapeColor::rgb(0x2DB8D6),
        LandscapeColor::rgb(0xB9E2E2),
        LandscapeColor::rgb(0x62AE45),
        LandscapeColor::rgb(0x7AB25A),
        LandscapeColor::rgb(0x84A8A2),
        {LandscapeColor::rgb(0x4E9A8A), LandscapeColor::rgb(0x6FB2B0), LandscapeColor::rgb(0x95CACB)}};
    return palette;
}

const LandscapePalette& LandscapePalette::dark() {
    static const LandscapePalette palette{
        LandscapeColor::rgb(0x06222B),
        LandscapeColor::rgb(0x2A5A5E),
        LandscapeColor::rgb(0x3F8236),
        LandscapeColor::rgb(0x2F6A3C),
        LandscapeColor::rgb(0x1F4A48),
        {LandscapeColor::rgb(0x1B4547), LandscapeColor::rgb(0x225157), LandscapeColor::rgb(0x2A5E63)}};
    return palette;
}

LandscapeColor LandscapePalette::ridge(std::size_t index) const {
    // Has to come first: size() - 1 of an empty list would wrap.
    if (ridges.empty())
        return horizon;
    return ridges[std::min(index, ridges.size() - 1)];
}
