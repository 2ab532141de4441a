/*
 * Parses through HexColor and narrows its channels to the floats QColor takes.
 */
#include "design/colorhex.h"

#include "shared/widget/hexcolor.h"

QColor colorFromHex(QStringView hex) {
    const HexColor color = HexColor::fromHex(hex);
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}
