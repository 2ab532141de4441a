#pragma once

#include "model/providerkind.h"

#include <QString>

// How a provider's tile is drawn: the tile colour, and our own mark on it (the provider's initial, either
// in a flat template colour or on a disc of the provider's brand colour), at a share of the tile's size.
struct ProviderMark {
    QString tileHex;
    QString markHex; // the initial's colour when drawn as a template
    double scale = 0.6;
    bool ownColors = false; // a brand-coloured disc instead of a flat initial

    static ProviderMark of(ProviderKind kind);
};
