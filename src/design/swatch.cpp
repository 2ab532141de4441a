/*
 * Holds the fixed palette of app colours and picks from it the colour proposed for a new app.
 */
#include "design/swatch.h"

#include <QSet>

size_t qHash(const Swatch& swatch, size_t seed) noexcept {
    // Both fields go in because operator== compares both.
    return qHashMulti(seed, swatch.name, swatch.hex);
}

const QList<Swatch>& paletteSwatches() {
    static const QList<Swatch> swatches = {
        {"Indigo", "#5E5CE6"}, {"Blue", "#0A84FF"}, {"Cyan", "#40C8E0"},   {"Teal", "#30B0A0"},
        {"Green", "#30D158"},  {"Lime", "#A8D13A"}, {"Yellow", "#FFD60A"}, {"Orange", "#FF9F0A"},
        {"Red", "#FF453A"},    {"Pink", "#FF375F"}, {"Purple", "#BF5AF2"}, {"Mocha", "#AC8E68"},
    };
    return swatches;
}

QString nextFreeSwatch(const QStringList& taken) {
    QSet<QString> used;
    for (const QString& hex : taken)
        used.insert(hex.toUpper());
    const QList<Swatch>& swatches = paletteSwatches();
    for (const Swatch& swatch : swatches) {
        if (!used.contains(swatch.hex.toUpper()))
            return swatch.hex;
    }
    // Reached only with the whole palette in use: 14 entries, repeats counted, give 14 % 12 = 2,
    // Cyan.
    return swatches[taken.size() % swatches.size()].hex;
}
