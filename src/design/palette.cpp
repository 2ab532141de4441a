/*
 * Gives QML the fixed colours and the colour helpers shared with C++. Each fixed colour is parsed
 * from its hex text on the first call and copied from a static afterwards. The helpers convert
 * between Qt's types and those of the shared functions and leave the decisions to them.
 */
#include "design/palette.h"

#include "design/colorhex.h"
#include "design/contrast.h"
#include "design/swatch.h"

#include <QVariantMap>

QVariantList Palette::swatches() const {
    QVariantList list;
    // Keeps the order of the shared list, so views show the swatches in that order.
    for (const Swatch& swatch : paletteSwatches())
        list.append(QVariantMap{{"name", swatch.name}, {"hex", swatch.hex}});
    return list;
}

QColor Palette::positive() {
    static const QColor color = colorFromHex(u"#30D158");
    return color;
}

QColor Palette::negative() {
    static const QColor color = colorFromHex(u"#FF453A");
    return color;
}

QColor Palette::gold() {
    static const QColor color = colorFromHex(u"#F4B524");
    return color;
}

QColor Palette::teal() {
    static const QColor color = colorFromHex(u"#14B4CC");
    return color;
}

QColor Palette::yellow() {
    static const QColor color = colorFromHex(u"#FFD60A");
    return color;
}

QColor Palette::pink() {
    static const QColor color = colorFromHex(u"#FF375F");
    return color;
}

QColor Palette::mint() {
    static const QColor color = colorFromHex(u"#00C7BE");
    return color;
}

QColor Palette::orange() {
    static const QColor color = colorFromHex(u"#FF9F0A");
    return color;
}

QColor Palette::readableTextColor(const QString& hex, bool dark, bool highContrast) const {
    // The leading `::` reaches the free function; without it the name would find this member. Both
    // Appearance fields are filled from bools by position, so a swapped pair would still compile.
    return ::readableTextColor(hex, Appearance{dark, highContrast});
}

QColor Palette::textOn(const QColor& fill) const {
    // Channels go over as 0 to 1 and the fill's alpha is left out; the returned ink is opaque.
    const Rgb ink = ::textOn({fill.redF(), fill.greenF(), fill.blueF()});
    return QColor::fromRgbF(float(ink.red), float(ink.green), float(ink.blue));
}

QString Palette::nextFreeSwatch(const QStringList& taken) const {
    return ::nextFreeSwatch(taken);
}

QColor Palette::color(const QString& hex) const {
    return colorFromHex(hex);
}
