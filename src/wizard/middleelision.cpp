/*
 * Finds the longest kept ends by binary search, laying out each candidate afresh to count its
 * wrapped lines.
 */
#include "wizard/middleelision.h"

#include <QTextLayout>
#include <QTextOption>

namespace {

int lineCount(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line breaks, so it must be set before the next line is
        // created.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

QString MiddleElision::elided(const QString& text, const QFont& font, qreal width, int maxLines) {
    if (width <= 0 || maxLines < 1 || lineCount(text, font, width) <= maxLines)
        return text;
    static const QString ellipsis = QStringLiteral("\u2026");
    const auto candidate = [&](qsizetype keep) { return text.left(keep) + ellipsis + text.right(keep); };
    // The longest kept length on each side that still fits.
    qsizetype fits = 0;
    // The first length never tried: for 11 characters it is 6, so at most 5 are kept on each side
    // and the two ends never overlap. If no length fits, the ellipsis stands alone.
    qsizetype tooLong = text.size() / 2 + 1;
    while (tooLong - fits > 1) {
        const qsizetype keep = (fits + tooLong) / 2;
        if (lineCount(candidate(keep), font, width) <= maxLines)
            fits = keep;
        else
            tooLong = keep;
    }
    return candidate(fits);
}
