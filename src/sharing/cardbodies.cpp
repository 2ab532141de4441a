/*
 * Assembles the content of a share card for a sale, a milestone or a daily recap. Each body
 * function reads the request and options from the card, measures pills, pictures, figures and
 * chips as blocks, and stacks them with column and row. Drawing happens later, when the caller
 * invokes the returned block's paint, so the closures copy the values they need instead of holding
 * on to the card. Lengths are multiples of the card's unit u, which scales the layout as a whole.
 */
#include "sharing/cardbodies.h"

#include "design/colormix.h"
#include "sharing/cardparts.h"
#include "sharing/recapchart.h"
#include "sharing/shareamounts.h"
#include "sharing/sharecardcontext.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <optional>

namespace {

constexpr QChar minusSign(0x2212);

// Minimal cards start at the leading edge and the other styles are centred. The recap does not
// follow this rule and sets its own leading alignment.
CardAlignment bodyAlignment(const ShareCardView& card) {
    return card.options().style == ShareStyle::minimal ? CardAlignment::leading : CardAlignment::centre;
}

// An empty list stands for no glow, so callers can append further shadows or pass the result on
// without a check.
QList<CardShadow> glowIf(bool on, const QColor& color, double opacity, double radius) {
    if (!on)
        return {};
    return {CardShadow{withOpacity(color, opacity), radius, {}}};
}

bool celebrate(const ShareCardView& card) {
    return card.options().style == ShareStyle::celebrate;
}

// A picture with the body's glow and drop shadow, grey for a refund.
CardBlock withShadows(const CardBlock& picture, const QList<CardShadow>& shadows, bool grey) {
    // The result keeps the picture's own size, so shadows spill over the edges without moving
    // neighbouring blocks. They are painted first, in list order, which leaves the picture on top.
    return {picture.size, [picture, shadows, grey](QPainter& painter, const QPointF& at) {
                const QRectF rect(at, picture.size);
                const auto draw = [&](QPainter& target) { picture.paint(target, at); };
                for (const CardShadow& shadow : shadows)
                    paintShadow(painter, rect, shadow, draw);
                if (grey)
                    paintGrey(painter, rect, draw);
                else
                    draw(painter);
            }};
}

CardBlock dollarTile(const ShareCardView& card, double size) {
    const bool bold = card.options().style == ShareStyle::bold;
    const QColor accent = card.accent();
    return {QSizeF(size, size), [=](QPainter& painter, const QPointF& at) {
                const QRectF rect(at, QSizeF(size, size));
                QPainterPath tile;
                tile.addRoundedRect(rect, 0.2237 * size, 0.2237 * size);
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                if (bold) {
                    painter.fillPath(tile, Qt::white);
                } else {
                    // The standard gradient of a colour: a lighter top running into the colour.
                    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
                    gradient.setColorAt(0, mixedColor(accent, Qt::white, 0.15));
                    gradient.setColorAt(1, accent);
                    painter.fillPath(tile, gradient);
                }
                painter.restore();
                // The symbol is three quarters of the glyph box, and the offset is half of that.
                // For a tile of 132 the box is 66, the symbol 49.5 and the offset 24.75, which
                // centres it.
                const double glyph = size / 2;
                symbolBlock("dollarsign", glyph * 0.75, bold ? QBrush(accent) : QBrush(Qt::white))
                    .paint(painter, rect.center() - QPointF(glyph * 0.375, glyph * 0.375));
            }};
}

// The card's milestone must be set, because it is dereferenced here without a check; milestoneBody
// tests it first.
CardBlock medallion(const ShareCardView& card, double size) {
    const double u = card.u();
    const QColor accent = card.accent();
    const QString symbol = card.request().milestone->symbol;
    return {QSizeF(size, size), [=](QPainter& painter, const QPointF& at) {
                const QRectF rect(at, QSizeF(size, size));
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                // Light comes from the top left because the gradient is centred on that corner. On
                // a disc 236 * u wide the lower right edge lies about 285 * u away, beyond the
                // radius, and keeps the dark end colour.
                QRadialGradient fill(rect.topLeft(), 240 * u);
                fill.setColorAt(0, mixedColor(accent, Qt::white, 0.25));
                fill.setColorAt(1, mixedColor(accent, Qt::black, 0.35));
                painter.setBrush(fill);
                painter.drawEllipse(rect);

                // Qt turns its conical gradient the other way, so the stops run mirrored.
                QConicalGradient rim(rect.center(), 0);
                const QList<QColor> stops = {Qt::white, CardColors::gold(), accent, CardColors::gold(),
                                             Qt::white};
                // Five stops land at 1, 0.75, 0.5, 0.25 and 0. The first and last are both white,
                // so no seam shows where the circle closes.
                for (qsizetype i = 0; i < stops.size(); ++i)
                    rim.setColorAt(1.0 - double(i) / double(stops.size() - 1), stops[i]);
                const double rimWidth = 7 * u;
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(QBrush(rim), rimWidth));
                // A pen is centred on its path, so the ellipse moves in by half the rim width to
                // keep the rim inside the block.
                painter.drawEllipse(rect.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2));
                // The extra u is half of the 2 * u pen, which puts the outer edge of this thin
                // ring exactly 18 * u from the block's edge.
                const double inset = 18 * u + u;
                painter.setPen(QPen(withOpacity(Qt::white, 0.25), 2 * u));
                painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
                painter.restore();

                const double glyph = 104 * u * 0.9;
                const QRectF box(rect.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
                // The gradient is laid out in the painter's coordinates, so it can only be built
                // here, once the position is known.
                QLinearGradient shine(box.topLeft(), box.bottomLeft());
                shine.setColorAt(0, Qt::white);
                shine.setColorAt(1, mixedColor(CardColors::gold(), Qt::white, 0.5));
                const CardBlock icon = symbolBlock(symbol, glyph, shine);
                withShadows(icon, {CardShadow{withOpacity(Qt::black, 0.25), 8 * u, QPointF(0, 4 * u)}}, false)
                    .paint(painter, box.topLeft());
            }};
}

// The caller passes `size` already multiplied by u, but `tracking` and `glowRadius` as plain
// numbers that are scaled here. Tracking takes effect in the minimal style alone, and the glow
// needs the celebrate style and a figure that is not negative.
TextSpec figure(const ShareCardView& card, const QString& text, double size, double tracking, bool negative,
                double glow, double glowRadius, int maxLines, double minScale) {
    QFont font = amountFont(card, size);
    if (card.options().style == ShareStyle::minimal)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking * card.u());
    const bool glows = celebrate(card) && !negative;
    return {text,
            font,
            amountStyle(card, negative),
            maxLines,
            minScale,
            bodyAlignment(card),
            glowIf(glows, card.accent(), glow, glowRadius * card.u())};
}

} // namespace

std::optional<CardBlock> saleBody(const ShareCardView& card, const ShareCardContext& context, double width) {
    if (!card.request().sale)
        return std::nullopt;
    const SaleShare& sale = *card.request().sale;
    const ShareOptions& options = card.options();
    const double u = card.u();
    const bool minimal = options.style == ShareStyle::minimal;
    const CardAlignment alignment = bodyAlignment(card);

    QList<CardBlock> items;
    items.append(sale.isNegative ? headlinePill(card, "Refund", "arrow.uturn.backward")
                                 : headlinePill(card, "New sale", "sparkles"));

    // Both pictures are 132 * u wide, so hiding the app does not shift the rest of the layout.
    const CardBlock picture = options.showApp
                                  ? appIconBlock(card, sale.appName, sale.colorHex, sale.iconData, 132 * u)
                                  : dollarTile(card, 132 * u);
    // The glow goes in before the drop shadow and is therefore painted beneath it. Refunds get no
    // glow but keep the drop shadow.
    QList<CardShadow> shadows = glowIf(celebrate(card) && !sale.isNegative, card.accent(), 0.7, 40 * u);
    shadows.append({withOpacity(Qt::black, minimal ? 0.12 : 0.3), 16 * u, QPointF(0, 8 * u)});
    items.append(withShadows(picture, shadows, sale.isNegative));

    QString amount;
    if (options.amountMode == ShareAmountMode::hidden) {
        amount = sale.isNegative ? QStringLiteral("Refund") : QStringLiteral("New sale!");
    } else {
        // The sign comes from isNegative and is put in front of the magnitude, so a refund shows
        // the true minus character and a sale an explicit plus.
        const Money magnitude = amountMagnitude(sale.amount);
        const QString text = options.amountMode == ShareAmountMode::exact ? exactAmountText(magnitude)
                                                                          : roundedAmountText(magnitude);
        amount = (sale.isNegative ? QString(minusSign) : QStringLiteral("+")) + text;
    }
    items.append(textBlock(figure(card, amount, 150 * u, -4, sale.isNegative, 0.55, 36, 1, 0.4), width));

    const QString phrase = options.showApp ? sale.appName + QStringLiteral(" · ") + sale.phrase : sale.phrase;
    const double phraseOpacity = options.style == ShareStyle::bold ? 0.78 : 0.62;
    QList<CardBlock> details;
    details.append(textBlock({phrase, cardFont(34 * u, QFont::DemiBold),
                              CardFill::solid(withOpacity(card.ink(), phraseOpacity)), 1, 0.6, alignment},
                             width));
    QList<CardBlock> chips;
    // The flag is optional. Without it the row holds just the time chip, and row adds no gap for a
    // single block.
    if (sale.flag)
        chips.append(metaChip(card, {*sale.flag, {}, std::nullopt, 0, cardFont(26 * u, QFont::Normal)}));
    chips.append(metaChip(card, {context.dateText(sale.date, "EEEjmm"), "clock"}));
    details.append(row(chips, 14 * u));
    items.append(column(details, 18 * u, alignment));
    return column(items, 26 * u, alignment);
}

std::optional<CardBlock> milestoneBody(const ShareCardView& card, double width) {
    if (!card.request().milestone)
        return std::nullopt;
    const MilestoneShare& milestone = *card.request().milestone;
    const ShareOptions& options = card.options();
    const double u = card.u();
    const CardAlignment alignment = bodyAlignment(card);

    QList<CardBlock> items;
    items.append(headlinePill(card, "Milestone unlocked", "trophy.fill"));
    QList<CardShadow> shadows;
    // The wide accent glow is painted first and the tighter gold one over it. This style has no
    // dark drop shadow, while the others have nothing else.
    if (celebrate(card)) {
        shadows.append({withOpacity(card.accent(), 0.8), 60 * u, {}});
        shadows.append({withOpacity(CardColors::gold(), 0.35), 24 * u, {}});
    } else {
        shadows.append({withOpacity(Qt::black, 0.22), 22 * u, QPointF(0, 10 * u)});
    }
    items.append(withShadows(medallion(card, 236 * u), shadows, false));
    // Rounded mode shows the same title as exact mode; only hidden mode replaces it, and then as a
    // whole.
    const QString title =
        options.amountMode == ShareAmountMode::hidden ? QStringLiteral("New milestone") : milestone.title;
    items.append(textBlock(figure(card, title, 104 * u, -3, false, 0.5, 30, 2, 0.45), width));
    if (options.showApp && milestone.appName) {
        const CardBlock icon =
            appIconBlock(card, *milestone.appName, milestone.colorHex, milestone.iconData, 46 * u);
        items.append(
            metaChip(card, {*milestone.appName, {}, icon, 14 * u, cardFont(32 * u, QFont::DemiBold), width}));
    }
    return column(items, 30 * u, alignment);
}

// With 24 hourly bars from midnight, a recap of today at 14:20 gives 14, and one of another day
// gives 23. An empty list gives 0, so the result alone does not prove that a bar exists.
int chartEndIndex(const ShareCardView& card, const ShareCardContext& context) {
    const RecapShare& recap = card.request().recap;
    const int lastBar = std::max(int(recap.hourly.size()) - 1, 0);
    // Both moments go through the context's calendar, so the day changes where that calendar says
    // it does.
    if (context.calendar.date(recap.date) != context.calendar.date(context.now))
        return lastBar;
    // The first match from the end is the latest bar already begun, provided the bars are sorted
    // by start time. If none has begun, the last bar is used.
    for (int i = int(recap.hourly.size()) - 1; i >= 0; --i) {
        if (recap.hourly[i].start <= context.now)
            return i;
    }
    return lastBar;
}

// The recap is a plain member of the request, not an optional one, so this body yields a block
// even for a day with no sales.
std::optional<CardBlock> recapBody(const ShareCardView& card, const ShareCardContext& context, double width) {
    const RecapShare& recap = card.request().recap;
    const ShareOptions& options = card.options();
    const double u = card.u();

    QList<CardBlock> header;
    header.append(headlinePill(card,
                               QStringLiteral("Daily recap · ") + context.dateText(recap.date, "EEEEMMMMd"),
                               "chart.line.uptrend.xyaxis"));
    QString total;
    // The total is formatted as it stands, without the plus or minus that a sale's amount
    // receives.
    switch (options.amountMode) {
    case ShareAmountMode::exact:
        total = exactAmountText(recap.total);
        break;
    case ShareAmountMode::rounded:
        total = roundedAmountText(recap.total);
        break;
    case ShareAmountMode::hidden:
        total = QStringLiteral("Another great day");
        break;
    }
    TextSpec totalSpec = figure(card, total, 120 * u, -3, false, 0.4, 30, 1, 0.4);
    // figure centres text in every style but minimal, so the alignment is overridden to line the
    // total up with the pill and chips.
    totalSpec.alignment = CardAlignment::leading;
    header.append(textBlock(totalSpec, width));

    QList<CardBlock> chips;
    // The number follows the locale while the word is English: 1 gives "1 sale", 0 gives "0
    // sales".
    const QString count = QLocale(context.locale).toString(recap.salesCount) +
                          (recap.salesCount == 1 ? QStringLiteral(" sale") : QStringLiteral(" sales"));
    chips.append(metaChip(card, {count, "cart.fill"}));
    if (options.showApp && recap.topAppName) {
        const CardBlock icon = appIconBlock(card, *recap.topAppName, recap.topAppColorHex.value_or("#30D158"),
                                            recap.topAppIcon, 40 * u);
        // The second chip gets what the first leaves over. With a width of 900 * u and a first
        // chip of 200 * u that is 684 * u. The 16 * u must equal the spacing given to row below,
        // or the two chips no longer fit the width together.
        const double rest = width - chips.first().size.width() - 16 * u;
        chips.append(metaChip(
            card, {QStringLiteral("Top: ") + *recap.topAppName, {}, icon, 12 * u, std::nullopt, rest}));
    }
    header.append(row(chips, 16 * u));

    const double chartHeight =
        (options.format == ShareFormat::landscape ? 250
                                                  : (options.format == ShareFormat::square ? 380 : 560)) *
        u;
    const bool whitePanel = options.style == ShareStyle::orchard || options.style == ShareStyle::bold;
    const QColor panelInk = whitePanel ? QColor(Qt::white) : card.ink();
    // Bold and dark are tested first, so a dark orchard card gets 0.08 and only a light one the
    // much stronger 0.35.
    const double fillOpacity = (options.style == ShareStyle::bold || options.dark)
                                   ? 0.08
                                   : (options.style == ShareStyle::orchard ? 0.35 : 0.045);
    const double radius = (options.style == ShareStyle::minimal ? 20 : 44) * u;
    const RecapChart chart{recap.hourly,
                           options.style == ShareStyle::bold ? QColor(Qt::white) : card.accent(), card.ink(),
                           chartEndIndex(card, context), u};
    // The additional 28 * u is the sum of the chart's 20 * u top and 8 * u bottom insets below,
    // which leaves the chart exactly chartHeight. Change these together.
    const QSizeF panelSize(width, chartHeight + 28 * u);
    const CardBlock panel{panelSize, [=](QPainter& painter, const QPointF& at) {
                              const QRectF rect(at, panelSize);
                              painter.save();
                              painter.setRenderHint(QPainter::Antialiasing);
                              QPainterPath shape;
                              shape.addRoundedRect(rect, radius, radius);
                              QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
                              fill.setColorAt(0, withOpacity(panelInk, fillOpacity));
                              fill.setColorAt(1, withOpacity(panelInk, 0.02));
                              painter.fillPath(shape, fill);
                              QLinearGradient outline(rect.topLeft(), rect.bottomLeft());
                              outline.setColorAt(0, withOpacity(panelInk, 0.14));
                              outline.setColorAt(1, withOpacity(panelInk, 0.03));
                              QPainterPath edge;
                              // Half the pen width comes off each side so that the outline stays
                              // within the panel, and off the radius so that its corners run
                              // parallel to the fill.
                              edge.addRoundedRect(rect.adjusted(u, u, -u, -u), radius - u, radius - u);
                              painter.strokePath(edge, QPen(QBrush(outline), 2 * u));
                              painter.restore();
                              // The painter is restored first, so the chart does not inherit the
                              // panel's render hint. It uses the closure's own copy of the
                              // context.
                              chart.paint(painter, rect.adjusted(32 * u, 20 * u, -32 * u, -8 * u), context);
                          }};
    return column({column(header, 12 * u, CardAlignment::leading), panel}, 28 * u, CardAlignment::leading);
}
