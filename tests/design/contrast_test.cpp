/*
 * Checks the colour arithmetic that makes text readable: luminance and contrast ratio, the
 * stepwise shift of a colour towards black or white until it reaches a minimum, the choice of
 * black or white ink on a fill, and the choice of the next palette colour. The helpers rebuild
 * expected colours by the same mixing steps, so a case can name a number of steps instead of a
 * finished colour.
 */
#include "design/contrast.h"
#include "design/swatch.h"

#include "design/qstringprinter.h"

#include <gtest/gtest.h>

namespace {

constexpr Appearance light{false, false};
constexpr Appearance dark{true, false};
constexpr Appearance lightHighContrast{false, true};
constexpr Appearance darkHighContrast{true, true};

// Linear per channel: u = 0 gives the first colour, u = 1 the second.
Rgb mix(const Rgb& from, const Rgb& to, double u) {
    return {from.red + u * (to.red - from.red), from.green + u * (to.green - from.green),
            from.blue + u * (to.blue - from.blue)};
}

Rgb rgbOf(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF()};
}

Rgb hexRgb(unsigned value) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// The repeated-addition step the adjustment takes, so expectations land on the same doubles.
double stepAfter(int additions) {
    double u = 0;
    for (int i = 0; i < additions; ++i)
        u += 0.02;
    return u;
}

// The default tolerance is just under half a step of an 8-bit channel, so a neighbouring 8-bit
// value fails.
void expectNear(const Rgb& actual, const Rgb& expected, double tolerance = 1.0 / 512) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

} // namespace

TEST(Contrast, LuminanceUsesTheOriginalLinearThreshold) {
    EXPECT_DOUBLE_EQ(relativeLuminance(0, 0, 0), 0);
    EXPECT_DOUBLE_EQ(relativeLuminance(1, 1, 1), 1);
    // 0.04 lies between 0.03928 and 0.04045, where the two published thresholds disagree.
    EXPECT_DOUBLE_EQ(relativeLuminance(0.04, 0.04, 0.04), std::pow((0.04 + 0.055) / 1.055, 2.4));
    // (1 + 0.05) / (0 + 0.05) = 21, whichever luminance comes first.
    EXPECT_DOUBLE_EQ(contrastRatio(1, 0), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(0, 1), 21);
}

TEST(Contrast, ReadableTextColorOfPaletteColours) {
    struct Case {
        const char* name;
        const char* hex;
        Appearance appearance;
        Rgb expected;
    };
    const Rgb yellow = hexRgb(0xFFD60A);
    const Rgb indigo = hexRgb(0x5E5CE6);
    const Rgb red = hexRgb(0xFF453A);
    const Case cases[] = {
        {"yellow, light: darkened at u = 0.36", "#FFD60A", light, mix(yellow, {0, 0, 0}, stepAfter(18))},
        {"yellow, dark: unchanged", "#FFD60A", dark, yellow},
        {"indigo, light: unchanged", "#5E5CE6", light, indigo},
        {"indigo, dark: lightened at u = 0.04", "#5E5CE6", dark, mix(indigo, {1, 1, 1}, stepAfter(2))},
        {"red, light: unchanged", "#FF453A", light, red},
        {"red, dark: unchanged", "#FF453A", dark, red},
        {"red, high-contrast light: darkened at u = 0.2", "#FF453A", lightHighContrast,
         mix(red, {0, 0, 0}, stepAfter(10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(rgbOf(readableTextColor(QString::fromLatin1(c.hex), c.appearance)), c.expected);
    }
    // Worked through for yellow: at u = 0.36 each channel keeps 0.64 of itself, so 1.0, 0.839 and
    // 0.039 become 0.640, 0.537 and 0.025.
    expectNear(rgbOf(readableTextColor(u"#FFD60A", light)), {0.640, 0.537, 0.025}, 0.003);
}

TEST(Contrast, StepIsTheFirstThatReachesTheMinimum) {
    const Rgb yellow = hexRgb(0xFFD60A);
    const Rgb background = windowBackground(light);
    const double backgroundLuminance = relativeLuminance(background);
    const Rgb adjusted = contrastAdjusted(yellow, background, 3.0);
    EXPECT_GE(contrastRatio(relativeLuminance(adjusted), backgroundLuminance), 3.0);
    // One step fewer, 17 in place of 18, must still fall short, or the search has gone further
    // than needed.
    const Rgb previous = mix(yellow, {0, 0, 0}, stepAfter(17));
    EXPECT_LT(contrastRatio(relativeLuminance(previous), backgroundLuminance), 3.0);
}

TEST(Contrast, UnreachableMinimumEndsAtBlackOrWhite) {
    // Contrast cannot exceed 21, so a minimum of 30 runs the search to its end: black on the light
    // background, white on the dark one.
    const Rgb gray{0.5, 0.5, 0.5};
    EXPECT_EQ(contrastAdjusted(gray, {0.95, 0.95, 0.96}, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(contrastAdjusted(gray, {0.16, 0.16, 0.17}, 30), (Rgb{1, 1, 1}));
}

TEST(Contrast, HighContrastAsksForMore) {
    EXPECT_EQ(minimumTextContrast(light), 3.0);
    EXPECT_EQ(minimumTextContrast(darkHighContrast), 4.5);
    // High contrast raises the minimum from 3.0 to 4.5 but leaves the window background as it is.
    EXPECT_EQ(windowBackground(darkHighContrast), windowBackground(dark));
    const QColor ordinary = readableTextColor(u"#FFD60A", light);
    const QColor strong = readableTextColor(u"#FFD60A", lightHighContrast);
    // On a light background more contrast means darker text.
    EXPECT_LT(strong.lightnessF(), ordinary.lightnessF());
}

TEST(Contrast, HexTextForms) {
    const QColor adjusted = readableTextColor(u"#FFD60A", light);
    // Hash signs at either end and the case of the digits make no difference to the adjusted
    // result.
    for (const char16_t* text : {u"FFD60A", u"##FFD60A", u"#FFD60A##", u"ffd60a"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(readableTextColor(text, light), adjusted);
    }
    // Not adjusted: read as the plain colour text.
    EXPECT_EQ(readableTextColor(u"#FFD60A80", light),
              QColor::fromRgbF(1.0f, 214 / 255.f, 10 / 255.f, 128 / 255.f));
    // A leading space is enough to bypass the adjustment, though the colour is still read: the
    // yellow comes back at full strength.
    EXPECT_EQ(readableTextColor(u" #FFD60A", light), QColor::fromRgbF(1.0f, 214 / 255.f, 10 / 255.f));
    // The plain reader takes the leading hex digits: "FFD6" is 0x00FFD6.
    EXPECT_EQ(readableTextColor(u"#FFD6XA", light).rgb(), QColor(0x00, 0xFF, 0xD6).rgb());
}

// Text on a fill: white wherever it reads, black elsewhere; on every grey and every swatch one of them does.
TEST(Contrast, TextOnAFillIsWhiteWhereItReadsElseBlack) {
    const Rgb white{1, 1, 1};
    const Rgb black{0, 0, 0};
    EXPECT_EQ(textOn(black), white);
    EXPECT_EQ(textOn(white), black);
    EXPECT_EQ(textOn(Rgb{0x5E / 255.0, 0x5C / 255.0, 0xE6 / 255.0}), white);
    EXPECT_EQ(textOn(Rgb{0xFF / 255.0, 0xD6 / 255.0, 0x0A / 255.0}), black);
    for (int step = 0; step <= 100; ++step) {
        const double level = step / 100.0;
        const Rgb fill{level, level, level};
        const Rgb ink = textOn(fill);
        EXPECT_GE(contrastRatio(relativeLuminance(ink), relativeLuminance(fill)), 4.5) << level;
        // White has luminance 1.0. Black is accepted only where white falls below 4.5, so white
        // wins where both would read.
        EXPECT_TRUE(ink == white || contrastRatio(1.0, relativeLuminance(fill)) < 4.5) << level;
    }
}

TEST(Swatches, NextFreeSwatch) {
    QStringList all;
    for (const Swatch& swatch : paletteSwatches())
        all.append(swatch.hex);
    struct Case {
        const char* name;
        QStringList taken;
        const char* expected;
    };
    // With every swatch in use the position is the count of taken colours modulo 12: 12 gives 0,
    // 13 gives 1, and 14 with the two duplicates gives 2, the third swatch.
    const Case cases[] = {
        {"nothing taken", {}, "#5E5CE6"},
        {"case is ignored", {"#5e5ce6"}, "#0A84FF"},
        {"a gap is filled first", {"#5E5CE6", "#40C8E0", "#0A84FF"}, "#30B0A0"},
        {"all twelve: position 0", all, "#5E5CE6"},
        {"all twelve and a custom colour: position 1", all + QStringList{"#123456"}, "#0A84FF"},
        {"duplicates count", all + QStringList{"#5E5CE6", "#5E5CE6"}, "#40C8E0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextFreeSwatch(c.taken), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(paletteSwatches().size(), 12);
}
