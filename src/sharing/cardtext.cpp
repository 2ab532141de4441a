/*
 * Fits text to a width and draws it. fitText tries the given font, searches smaller sizes if
 * allowed, then merges and elides what is still too long. The result carries the chosen font and
 * final lines, so drawFittedText only has to place them.
 */
#include "sharing/cardtext.h"

#include "design/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

QFont tracked(QFont font, double tracking) {
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QFont scaled(const QFont& font, double scale) {
    QFont result = font;
    // Qt rejects pixel sizes below 1. Absolute letter spacing does not follow the font size, so it
    // is scaled as well: 24 pixels with spacing 3 at scale 0.5 become 12 with 1.5.
    result.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    if (font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() * scale);
    return result;
}

// The text broken into lines of at most `width`; more lines than allowed means it does not fit.
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines, bool& fits) {
    QStringList lines;
    if (maxLines <= 1) {
        lines.append(text);
        // The 0.01 absorbs rounding in the measured widths.
        fits = QFontMetricsF(font).horizontalAdvance(text) <= width + 0.01;
        return lines;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    fits = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // Word wrap does not split a word, so a single long word can exceed the width even when
        // the line count is fine.
        if (line.naturalTextWidth() > width + 0.01)
            fits = false;
    }
    layout.endLayout();
    if (lines.size() > maxLines)
        fits = false;
    return lines;
}

} // namespace

QFont cardFont(double size, QFont::Weight weight, double tracking) {
    return tracked(Typography::font(size, weight), tracking);
}

QFont cardMonoFont(double size, QFont::Weight weight, double tracking) {
    return tracked(Typography::monospacedFont(size, weight), tracking);
}

FittedText fitText(const QString& text, const QFont& font, double width, int maxLines, double minScale) {
    bool fits = false;
    QStringList lines = wrapped(text, font, width, maxLines, fits);
    QFont chosen = font;
    if (!fits && minScale < 1) {
        // Sizes are whole pixels, so search over them from the largest down.
        const int largest = font.pixelSize();
        const int smallest = std::max(1, int(std::ceil(largest * minScale)));
        // A binary search that relies on smaller sizes fitting whenever a larger one does. For 40
        // pixels and a scale of 0.5 it covers 20 to 39 and tries 29 first. If none fits, the
        // smallest is kept.
        int low = smallest, high = largest - 1;
        int best = smallest;
        while (low <= high) {
            const int middle = (low + high) / 2;
            bool middleFits = false;
            wrapped(text, scaled(font, double(middle) / largest), width, maxLines, middleFits);
            if (middleFits) {
                best = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        chosen = scaled(font, double(best) / largest);
        lines = wrapped(text, chosen, width, maxLines, fits);
    }
    const QFontMetricsF metrics(chosen);
    if (lines.size() > maxLines) {
        // Surplus lines are joined into the last allowed one, which the loop below elides. With
        // five lines and a limit of two, the second holds lines two to five.
        const QString rest = QStringList(lines.mid(maxLines - 1)).join(u' ');
        lines = lines.mid(0, maxLines - 1);
        lines.append(rest);
    }
    double widest = 0;
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > width + 0.01)
            line = metrics.elidedText(line, Qt::ElideRight, width);
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    FittedText result;
    result.font = chosen;
    result.lines = lines;
    result.lineHeight = metrics.height();
    result.ascent = metrics.ascent();
    result.size = QSizeF(std::min(widest, width), metrics.height() * lines.size());
    return result;
}

void drawFittedText(QPainter& painter, const FittedText& text, const QPointF& topLeft, double width,
                    Qt::Alignment alignment, const QBrush& brush) {
    painter.save();
    painter.setFont(text.font);
    // Text is painted with the pen, so a gradient has to be passed through the pen's brush.
    painter.setPen(QPen(brush, 1));
    const QFontMetricsF metrics(text.font);
    // drawText places the baseline at y, hence the ascent below the top edge.
    double y = topLeft.y() + text.ascent;
    for (const QString& line : text.lines) {
        const double advance = metrics.horizontalAdvance(line);
        double x = topLeft.x();
        if (alignment & Qt::AlignHCenter)
            x += (width - advance) / 2;
        else if (alignment & Qt::AlignRight)
            x += width - advance;
        painter.drawText(QPointF(x, y), line);
        y += text.lineHeight;
    }
    painter.restore();
}
