/*
 * Converts between colour text and components in 0…1. Reading turns the text into one 64-bit
 * number and cuts bytes out of it with shifts; writing rounds red, green and blue back to bytes.
 */
#include "shared/widget/hexcolor.h"

#include "shared/widget/graphemes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Leading blanks skipped, an optional 0x, then the longest run of hex digits; an overflow saturates.
std::uint64_t scanHex(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        i + 2 < text.size() && hexDigit(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            break;
        // A value above max >> 4 has bits in its top four places, which the shift below would push
        // out.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

double channel(std::uint64_t value, int shift) {
    return static_cast<double>((value >> shift) & 0xFF) / 255.0;
}

// Clamping keeps the result within two hex digits. A component of 0.5 gives 127.5, which rounds to
// 128, or 80 in hex.
int byteOf(double component) {
    return static_cast<int>(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

} // namespace

HexColor HexColor::fromHex(QStringView text) {
    QString rest = text.toString().trimmed();
    if (rest.startsWith(u'#'))
        rest.remove(0, 1);
    const std::uint64_t value = scanHex(rest);
    // The length picks the layout: with eight characters the lowest byte is alpha, otherwise the
    // low 24 bits are red, green and blue. "FF8000" gives 255, 128 and 0 over 255, and "FFF" reads
    // as 000FFF.
    if (graphemeClusters(rest).size() == 8)
        return {channel(value, 24), channel(value, 16), channel(value, 8), channel(value, 0)};
    return {channel(value, 16), channel(value, 8), channel(value, 0), 1.0};
}

QString HexColor::hexString() const {
    return QStringLiteral("#%1%2%3")
        .arg(byteOf(red), 2, 16, QChar(u'0'))
        .arg(byteOf(green), 2, 16, QChar(u'0'))
        .arg(byteOf(blue), 2, 16, QChar(u'0'))
        .toUpper();
}
