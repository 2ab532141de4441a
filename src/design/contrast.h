#pragma once

#include <QColor>
#include <QStringView>

// Three sRGB components in 0…1.
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The window appearance that text colour is measured against.
struct Appearance {
    bool dark = false;
    bool highContrast = false;

    bool operator==(const Appearance&) const = default;
};

// WCAG relative luminance; the linear threshold is 0.03928, as in the original WCAG 2.0 text.
double relativeLuminance(double red, double green, double blue);
double relativeLuminance(const Rgb& color);
double contrastRatio(double luminanceA, double luminanceB);

// The first colour on the way from `color` towards black or white (whichever lies away from the background)
// whose contrast against `background` reaches `minimum`, in steps of 0.02; the end of the way when none does.
Rgb contrastAdjusted(const Rgb& color, const Rgb& background, double minimum);

// White when white text on `fill` reaches 4.5:1, else black, which then does: one of the two always does.
Rgb textOn(const Rgb& fill);

Rgb windowBackground(const Appearance& appearance);
double minimumTextContrast(const Appearance& appearance);

// An app colour adjusted so that text in it stays readable on the window background of `appearance`.
// Text that is not six hex digits between any "#" characters is read as it is, without adjustment.
QColor readableTextColor(QStringView hex, const Appearance& appearance);
