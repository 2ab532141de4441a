/*
 * Two totals become a signed fraction and then a title or a sentence, with an empty optional
 * standing for a missing comparison throughout.
 */
#include "design/deltatext.h"

#include "design/localetext.h"

#include <cmath>

std::optional<double> deltaFraction(qint64 current, qint64 previous) {
    if (previous == 0)
        return std::nullopt;
    // Converted before subtracting, so the difference cannot overflow qint64. From -200 to -100
    // gives 100 / 200 = 0.5, a rise.
    return (double(current) - double(previous)) / std::abs(double(previous));
}

QString deltaTitle(std::optional<double> fraction) {
    if (!fraction)
        return QStringLiteral("—");
    return percentText(*fraction, 1, true);
}

QString deltaAccessibilityLabel(std::optional<double> fraction) {
    if (!fraction)
        return QStringLiteral("No previous period");
    const QString direction = *fraction >= 0 ? QStringLiteral("Up") : QStringLiteral("Down");
    return direction + u' ' + percentText(std::abs(*fraction), 0, false) +
           QStringLiteral(" versus previous period");
}
