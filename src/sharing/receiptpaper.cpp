/*
 * Builds a receipt as a vertical list of measured blocks, then draws paper of exactly the height
 * they need. Receipt derives its unit `s` from the card format and assembles the blocks for the
 * chosen template; each block carries its size and a closure that paints it at a given point.
 * paintReceiptPaper has to stack the blocks before it can shape the paper, its shadow and its
 * position. The title and total texts are free functions over the card, which the blocks call for
 * their wording.
 */
#include "sharing/receiptpaper.h"

#include "sharing/cardparts.h"
#include "sharing/receiptshape.h"
#include "sharing/shareamounts.h"
#include "sharing/sharecardcontext.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The typographic minus sign, not the ASCII hyphen.
constexpr QChar minusSign(0x2212);

QColor paperColor() {
    return QColor::fromRgbF(1.0f, 0.995f, 0.975f);
}

// Holds the measures shared by the blocks of one receipt. Card and context are kept by reference,
// so both must outlive it.
class Receipt {
public:
    Receipt(const ShareCardView& card, const ShareCardContext& context)
        : m_card(card)
        , m_context(context) {
        const ShareFormat format = card.options().format;
        // The design is 560 units wide, and `s` is the size of one unit: 504 gives 0.9 and 604.8
        // gives 1.08. Fonts, gaps and bars are multiples of `s`, so the layout keeps its
        // proportions in each format.
        m_width = format == ShareFormat::landscape ? 504 : (format == ShareFormat::square ? 604.8 : 799.2);
        m_s = m_width / 560;
        // The 80 units taken off are the 40 on each side that paintReceiptPaper pads, leaving 480
        // units for the content. Changing one without the other would make the content and the
        // paper disagree in width.
        m_content = m_width - 80 * m_s;
        m_ink = card.ink();
    }

    double width() const { return m_width; }
    double s() const { return m_s; }
    QList<CardBlock> blocks() const;

private:
    QFont base() const { return cardMonoFont(22 * m_s, QFont::Medium); }
    // The common spec is one centred line at full scale in the card's ink. Callers that must fit
    // longer text change maxLines or minScale on the returned copy.
    TextSpec text(const QString& value, const QFont& font, double opacity = 1) const {
        return {value, font, CardFill::solid(withOpacity(m_ink, opacity)), 1, 1, CardAlignment::centre};
    }
    CardBlock header(const QString& title, const QString& date) const;
    CardBlock rule() const;
    CardBlock labelRow(const QString& label, const QString& value) const;
    CardBlock totalLine(const QString& amount) const;
    CardBlock footer(quint64 seed) const;
    CardBlock hourBars() const;
    CardBlock milestoneBlock() const;

    const ShareCardView& m_card;
    const ShareCardContext& m_context;
    double m_width = 0;
    double m_s = 1;
    double m_content = 0;
    QColor m_ink;
};

// Both lines may shrink to 60%, since a localised date can be much longer than the title.
CardBlock Receipt::header(const QString& title, const QString& date) const {
    TextSpec top = text(title, cardMonoFont(30 * m_s, QFont::ExtraBold, 2 * m_s));
    top.minScale = 0.6;
    TextSpec line = text(date.toUpper(), cardMonoFont(18 * m_s, QFont::Medium), 0.6);
    line.minScale = 0.6;
    return column({textBlock(top, m_content), textBlock(line, m_content)}, 8 * m_s, CardAlignment::centre);
}

// The pattern is measured in the 2s pen, so it means 9s of ink and 7s of gap. One period is 16s,
// and 30 of them fill the 480s content width exactly. Flat caps matter here, as other caps would
// lengthen the dashes into the gaps.
CardBlock Receipt::rule() const {
    const double s = m_s, width = m_content;
    const QColor ink = m_ink;
    const CardBlock line{QSizeF(width, 2 * s), [s, width, ink](QPainter& painter, const QPointF& at) {
                             QPen pen(withOpacity(ink, 0.4), 2 * s, Qt::CustomDashLine, Qt::FlatCap,
                                      Qt::MiterJoin);
                             // Qt counts dashes in pen widths.
                             pen.setDashPattern({4.5, 3.5});
                             painter.save();
                             painter.setRenderHint(QPainter::Antialiasing);
                             painter.strokePath(dashLine(QRectF(at, QSizeF(width, 2 * s))), pen);
                             painter.restore();
                         }};
    return padded(line, 0, 18 * s, 0, 18 * s);
}

// Two texts on one baseline across the content width, the value pushed to the trailing edge.
CardBlock baselineRow(const FittedText& left, const QBrush& leftBrush, const FittedText& right,
                      const QBrush& rightBrush, double width) {
    // The larger ascent sets the shared baseline; the text with the smaller one is moved down by
    // the difference.
    const double ascent = std::max(left.ascent, right.ascent);
    // The sum comes to the taller line height plus the difference in ascent. That is an upper
    // bound with room for both texts: line heights 26 and 52 with ascents 20 and 40 give 72.
    const double height = std::max(left.ascent + (left.lineHeight - left.ascent),
                                   right.ascent + (right.lineHeight - right.ascent)) +
                          std::abs(left.ascent - right.ascent);
    // The closure copies the fitted texts and brushes, because it runs after this function has
    // returned.
    return {QSizeF(width, height), [=](QPainter& painter, const QPointF& at) {
                drawFittedText(painter, left, at + QPointF(0, ascent - left.ascent), left.size.width(),
                               Qt::AlignLeft, leftBrush);
                drawFittedText(painter, right,
                               at + QPointF(width - right.size.width(), ascent - right.ascent),
                               right.size.width(), Qt::AlignLeft, rightBrush);
            }};
}

// The label is measured first and the value gets what is left after a gap of 40s. The floor of 1
// keeps that width positive when a long label uses up the row.
CardBlock Receipt::labelRow(const QString& label, const QString& value) const {
    const FittedText left = fitText(label, base(), m_content);
    const FittedText right =
        fitText(value, base(), std::max(m_content - left.size.width() - 40 * m_s, 1.0), 1, 0.6);
    return padded(baselineRow(left, withOpacity(m_ink, 0.55), right, m_ink, m_content), 0, 5 * m_s, 0,
                  5 * m_s);
}

// Same scheme as labelRow, with a gap of 28s: a label 100s wide leaves 352s of the 480s for the
// amount. The amount may shrink further than a row value, as its font is twice the label's size.
CardBlock Receipt::totalLine(const QString& amount) const {
    const FittedText left =
        fitText(QStringLiteral("TOTAL"), cardMonoFont(26 * m_s, QFont::ExtraBold), m_content);
    const FittedText right = fitText(amount, cardMonoFont(52 * m_s, QFont::ExtraBold),
                                     std::max(m_content - left.size.width() - 28 * m_s, 1.0), 1, 0.4);
    return baselineRow(left, m_ink, right, m_ink, m_content);
}

CardBlock Receipt::footer(quint64 seed) const {
    // The template is tested as well as the sale, so a milestone or recap keeps its thanks even if
    // the request also carries a refund.
    const bool negativeSale = m_card.options().shareTemplate == ShareTemplate::sale &&
                              m_card.request().sale && m_card.request().sale->isNegative;
    QList<CardBlock> parts;
    parts.append(padded(textBlock(text(negativeSale ? QStringLiteral("SEE YOU NEXT TIME")
                                                    : QStringLiteral("THANK YOU, CUSTOMER!"),
                                       cardMonoFont(18 * m_s, QFont::Bold, 2 * m_s)),
                                  m_content),
                        0, 22 * m_s, 0, 0));
    // Measures and ink are copied into locals so that the closure captures values and not `this`.
    const double s = m_s, width = m_content;
    const QColor ink = m_ink;
    parts.append({QSizeF(width, 54 * s), [=](QPainter& painter, const QPointF& at) {
                      painter.save();
                      painter.translate(at);
                      // The bars are recomputed on each paint but depend just on the seed and the
                      // measures, so repeated paints of one receipt match.
                      for (const QRectF& bar : receiptBarcode(seed, width, 54 * s, s))
                          painter.fillRect(bar, ink);
                      painter.restore();
                  }});
    if (m_card.options().showFooter)
        parts.append(textBlock(text(QStringLiteral("MADE WITH PENNYLOFT"),
                                    cardMonoFont(15 * m_s, QFont::DemiBold, 3 * m_s), 0.5),
                               m_content));
    return column(parts, 12 * m_s, CardAlignment::centre);
}

CardBlock Receipt::hourBars() const {
    const double s = m_s, width = m_content;
    const QColor ink = m_ink;
    // The closure below captures this list, so painting does not reach back into the request.
    const QList<WidgetDisplayModel::Bar> hourly = m_card.request().recap.hourly;
    const CardBlock bars{QSizeF(width, 70 * s), [=](QPainter& painter, const QPointF& at) {
                             painter.save();
                             painter.translate(at);
                             for (const ReceiptHourBar& bar : receiptHourBars(hourly, width, 70 * s, s))
                                 painter.fillRect(bar.rect, withOpacity(ink, bar.opacity));
                             painter.restore();
                         }};
    return padded(bars, 0, 12 * s, 0, 0);
}

// Dereferences the milestone without a check; blocks() has already left the switch when there is
// none.
CardBlock Receipt::milestoneBlock() const {
    const MilestoneShare& milestone = *m_card.request().milestone;
    // Hidden amounts replace the whole title with fixed words, so a figure inside the milestone's
    // own title is not printed.
    const QString title = m_card.options().amountMode == ShareAmountMode::hidden
                              ? QStringLiteral("NEW MILESTONE")
                              : milestone.title.toUpper();
    TextSpec textSpec = text(title, cardMonoFont(40 * m_s, QFont::ExtraBold));
    textSpec.maxLines = 2;
    textSpec.minScale = 0.5;
    const CardBlock stack =
        column({symbolBlock(milestone.symbol, 44 * m_s * 0.9, m_ink), textBlock(textSpec, m_content)},
               10 * m_s, CardAlignment::centre);
    return padded(stack, 0, 8 * m_s, 0, 8 * m_s);
}

// List order is print order. A sale or milestone template whose data is absent yields an empty
// list, while a recap always has data. Each filled receipt opens with a header and a rule and
// closes with the footer, whose seed comes from the template's own figures.
QList<CardBlock> Receipt::blocks() const {
    const ShareRequest& request = m_card.request();
    const ShareOptions& options = m_card.options();
    QList<CardBlock> blocks;
    switch (options.shareTemplate) {
    case ShareTemplate::sale: {
        if (!request.sale)
            break;
        const SaleShare& sale = *request.sale;
        // In the skeleton, `j` lets the locale choose between 12 and 24 hour time.
        blocks.append(header(receiptTitle(m_card), m_context.dateText(sale.date, "yMMMdjmm")));
        blocks.append(rule());
        if (options.showApp)
            blocks.append(labelRow(QStringLiteral("APP"), sale.appName));
        blocks.append(labelRow(QStringLiteral("ITEM"), sale.phrase));
        if (sale.flag)
            blocks.append(labelRow(QStringLiteral("FROM"), *sale.flag));
        blocks.append(rule());
        blocks.append(totalLine(receiptTotalText(m_card)));
        blocks.append(footer(saleReceiptSeed(sale.amount.minor)));
        break;
    }
    case ShareTemplate::milestone: {
        if (!request.milestone)
            break;
        // The milestone is dated with the context's moment, whereas sale and recap use their own
        // dates.
        blocks.append(header(receiptTitle(m_card), m_context.dateText(m_context.now, "yMMMd")));
        blocks.append(rule());
        // The app row needs both the option and a name, so a milestone without an app prints no
        // empty row.
        if (options.showApp && request.milestone->appName)
            blocks.append(labelRow(QStringLiteral("APP"), *request.milestone->appName));
        blocks.append(labelRow(QStringLiteral("STATUS"), QStringLiteral("UNLOCKED")));
        blocks.append(rule());
        blocks.append(milestoneBlock());
        blocks.append(footer(milestoneReceiptSeed));
        break;
    }
    case ShareTemplate::recap: {
        const RecapShare& recap = request.recap;
        blocks.append(header(receiptTitle(m_card), m_context.dateText(recap.date, "EEEyMMMd")));
        blocks.append(rule());
        blocks.append(labelRow(QStringLiteral("SALES"), QString::number(recap.salesCount)));
        if (options.showApp && recap.topAppName)
            blocks.append(labelRow(QStringLiteral("TOP APP"), *recap.topAppName));
        blocks.append(hourBars());
        blocks.append(rule());
        blocks.append(totalLine(receiptTotalText(m_card)));
        blocks.append(footer(recapReceiptSeed(recap.salesCount)));
        break;
    }
    }
    return blocks;
}

} // namespace

// A template without its sale falls through to the new sale title, because the refund title needs
// a sale that exists and is negative.
QString receiptTitle(const ShareCardView& card) {
    switch (card.options().shareTemplate) {
    case ShareTemplate::sale:
        return card.request().sale && card.request().sale->isNegative ? QStringLiteral("REFUND")
                                                                      : QStringLiteral("★ NEW SALE ★");
    case ShareTemplate::milestone:
        return QStringLiteral("★ MILESTONE ★");
    case ShareTemplate::recap:
        return QStringLiteral("DAILY RECAP");
    }
    return {};
}

// The recap is settled first, as it needs no sale. Of the rest, just a sale has a total; a
// milestone, or a sale template without a sale, gets an empty text.
QString receiptTotalText(const ShareCardView& card) {
    const ShareAmountMode mode = card.options().amountMode;
    const auto amountText = [mode](const Money& amount) {
        return mode == ShareAmountMode::rounded ? roundedAmountText(amount) : exactAmountText(amount);
    };
    const bool hidden = mode == ShareAmountMode::hidden;
    if (card.options().shareTemplate == ShareTemplate::recap)
        return hidden ? QStringLiteral("★★★★★") : amountText(card.request().recap.total);
    if (card.options().shareTemplate != ShareTemplate::sale || !card.request().sale)
        return {};
    const SaleShare& sale = *card.request().sale;
    if (hidden)
        return sale.isNegative ? QStringLiteral("REFUNDED") : QStringLiteral("PAID ✓");
    // The amount text never carries a sign of its own here.
    return sale.isNegative ? minusSign + amountText(amountMagnitude(sale.amount)) : amountText(sale.amount);
}

QString receiptThanks(const ShareCardView& card) {
    return card.showsNegativeSale() ? QStringLiteral("SEE YOU NEXT TIME")
                                    : QStringLiteral("THANK YOU, CUSTOMER!");
}

void paintReceiptPaper(QPainter& painter, const ShareCardView& card, const ShareCardContext& context) {
    const Receipt receipt(card, context);
    const double s = receipt.s();
    // The content is laid out before the paper because its height decides the paper's height.
    const CardBlock content =
        padded(column(receipt.blocks(), 0, CardAlignment::centre), 40 * s, 46 * s, 40 * s, 40 * s);
    const QSizeF size(receipt.width(), content.size.height());
    // The paper is centred on the origin, so after the move to the card's centre the rotation
    // turns it about its own middle. Rotating before translating would shift it off centre.
    const QRectF paper(QPointF(-size.width() / 2, -size.height() / 2), size);
    const QPainterPath outline = receiptShape(paper, 14 * s);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(card.size().width() / 2, card.size().height() / 2);
    painter.rotate(-1.5);
    // The shadow is cast from the toothed outline, not the plain rectangle, and is stronger on
    // dark cards, where a faint one would not show.
    paintShadow(painter, paper,
                {withOpacity(Qt::black, card.options().dark ? 0.5 : 0.18), 30 * s, QPointF(0, 14 * s)},
                [&](QPainter& layer) { layer.fillPath(outline, Qt::black); });
    painter.fillPath(outline, paperColor());
    // Painted inside the same transform as the paper, so the print tilts with it. The offset
    // centres content narrower than the paper.
    content.paint(painter, paper.topLeft() + QPointF((size.width() - content.size.width()) / 2, 0));
    painter.restore();
}
