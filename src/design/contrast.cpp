/*
 * Text colours are made readable by comparing WCAG luminances. readableTextColor() parses the hex
 * text, takes the background and the minimum ratio from the appearance, and lets
 * contrastAdjusted() move the colour towards black or white until the ratio is met. Nothing is
 * kept between calls.
 */
#include "design/contrast.h"

#include "shared/widget/hexcolor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double linear(double component) {
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

double contrastAgainst(const Rgb& color, double backgroundLuminance) {
    return contrastRatio(relativeLuminance(color), backgroundLuminance);
}

// "#FF8000" gives 1, about 0.502 and 0; three or eight digits and empty text give none.
std::optional<Rgb> sixDigitColor(QStringView hex) {
    qsizetype begin = 0;
    qsizetype end = hex.size();
    while (begin < end && hex[begin] == u'#')
        ++begin;
    while (end > begin && hex[end - 1] == u'#')
        --end;
    const QStringView digits = hex.sliced(begin, end - begin);
    if (digits.size() != 6)
        return std::nullopt;
    // Checked before the conversion, because toUInt returns 0 for text it cannot read and that
    // would pass for black.
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    const uint value = digits.toUInt(nullptr, 16);
    return Rgb{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

} // namespace

double relativeLuminance(double red, double green, double blue) {
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double relativeLuminance(const Rgb& color) {
    return relativeLuminance(color.red, color.green, color.blue);
}

double contrastRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

Rgb contrastAdjusted(const Rgb& color, const Rgb& background, double minimum) {
    const double backgroundLuminance = relativeLuminance(background);
    if (contrastAgainst(color, backgroundLuminance) >= minimum)
        return color;
    const Rgb target = backgroundLuminance > 0.5 ? Rgb{0, 0, 0} : Rgb{1, 1, 1};
    // Every step mixes from the given colour; u grows by repeated addition, so the steps are reproducible.
    double u = 0;
    Rgb current = color;
    do {
        if (contrastAgainst(current, backgroundLuminance) >= minimum)
            return current;
        u += 0.02;
        current = {color.red + u * (target.red - color.red), color.green + u * (target.green - color.green),
                   color.blue + u * (target.blue - color.blue)};
    } while (u < 1);
    // Reached when no step suffices: on a background of luminance 0.4 even white gives only 1.05 /
    // 0.45, about 2.33.
    return target;
}

Rgb textOn(const Rgb& fill) {
    const Rgb white{1, 1, 1};
    // 1.0 is the luminance of white. White passes up to a fill luminance of about 0.183, where
    // black already reaches about 4.67, so the two ranges overlap.
    return contrastRatio(relativeLuminance(fill), 1.0) >= 4.5 ? white : Rgb{0, 0, 0};
}

Rgb windowBackground(const Appearance& appearance) {
    return appearance.dark ? Rgb{0.16, 0.16, 0.17} : Rgb{0.95, 0.95, 0.96};
}

double minimumTextContrast(const Appearance& appearance) {
    return appearance.highContrast ? 4.5 : 3.0;
}

QColor readableTextColor(QStringView hex, const Appearance& appearance) {
    const std::optional<Rgb> color = sixDigitColor(hex);
    if (!color) {
        const HexColor plain = HexColor::fromHex(hex);
        return QColor::fromRgbF(float(plain.red), float(plain.green), float(plain.blue), float(plain.alpha));
    }
    const Rgb adjusted =
        contrastAdjusted(*color, windowBackground(appearance), minimumTextContrast(appearance));
    // The adjusted colour is opaque, whereas the branch above keeps the alpha from fromHex.
    return QColor::fromRgbF(float(adjusted.red), float(adjusted.green), float(adjusted.blue));
}
