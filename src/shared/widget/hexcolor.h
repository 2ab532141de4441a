#pragma once

#include <QString>
#include <QStringView>

// An sRGB colour with components in 0…1, as app colours travel between the records and the views.
struct HexColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const HexColor&) const = default;

    // "#RRGGBB" or "#RRGGBBAA" (the "#" optional, surrounding blanks ignored); never fails: unreadable text
    // gives opaque black, and unreadable text of exactly eight characters transparent black.
    static HexColor fromHex(QStringView text);

    // "#" and six upper-case hexadecimal digits; opacity is not written.
    QString hexString() const;
};
