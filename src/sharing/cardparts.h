#pragma once

#include "sharing/cardblock.h"
#include "sharing/cardeffects.h"
#include "sharing/cardtext.h"
#include "sharing/sharecardview.h"

#include <QByteArray>
#include <QColor>
#include <optional>

// The building blocks the card bodies share: texts, symbols, icons, the headline pill and the chips.

// A solid colour, or a top-to-bottom gradient over the painted text.
struct CardFill {
    QColor top;
    QColor bottom;

    static CardFill solid(const QColor& color) { return {color, color}; }
    QBrush brush(const QRectF& rect) const;
};

struct TextSpec {
    QString text;
    QFont font;
    CardFill fill;
    int maxLines = 1;
    double minScale = 1;
    CardAlignment alignment = CardAlignment::leading;
    QList<CardShadow> shadows = {};
};
// The text measured for at most `width`; its block is as wide as the text needs.
CardBlock textBlock(const TextSpec& textSpec, double width);

CardBlock symbolBlock(const QString& name, double size, const QBrush& brush);
// An app icon on the card: the iOS corner radius, the decoded image or the letter tile, its hairline in the
// card's colour scheme and, in the bold style, the white outline.
CardBlock appIconBlock(const ShareCardView& card, const QString& name, const QString& colorHex,
                       const std::optional<QByteArray>& iconData, double size);

// A capsule behind `content`, filled and outlined inside its bounds.
CardBlock capsule(const CardBlock& content, double horizontal, double vertical, const QColor& fill,
                  const QColor& outline, double lineWidth);

CardBlock headlinePill(const ShareCardView& card, const QString& text, const QString& symbol);

// What a chip holds: an optional symbol or app icon before a text; a font of its own wins over the chip's.
struct ChipContent {
    QString text;
    QString symbol;
    std::optional<CardBlock> icon = std::nullopt;
    double spacing = 0;
    std::optional<QFont> font = std::nullopt;
    double maxWidth = 1e6; // the whole chip; a longer text is elided
};
CardBlock metaChip(const ShareCardView& card, const ChipContent& content);

QFont amountFont(const ShareCardView& card, double size);
CardFill amountStyle(const ShareCardView& card, bool negative);
