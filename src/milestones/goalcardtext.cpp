/*
 * Turns a goal's status into the wording and the bar width of its card. The status line takes the
 * first case that fits: reached, no deadline, or time left with a pace if there is a projection.
 * Amounts in it go through one compact formatter, which masks the finished text.
 */
#include "milestones/goalcardtext.h"

#include "design/localetext.h"
#include "milestones/goalstatus.h"
#include "shared/widget/money.h"

#include <algorithm>
#include <cmath>

namespace GoalCardText {

namespace {

constexpr double minimumFill = 8;

QString compactIn(const QString& currency, qint64 minor, bool masked) {
    return compactAmount(Money{minor, currency.toUpper()}, masked);
}

} // namespace

QString compactAmount(const Money& money, bool masked) {
    MoneyFormatOptions options;
    options.compact = true;
    const QString text = money.formatted(options);
    return masked ? maskedAmount(text) : text;
}

bool isReached(const GoalMath::Status& status) {
    // Without the lower bound, a current of 0 would count as reaching a target of 0.
    return status.target >= 1 && status.current >= status.target;
}

StatusLine statusLine(const GoalMath::Status& status, const QString& currency, bool masked) {
    if (isReached(status)) {
        if (status.current == status.target)
            return {QStringLiteral("Right on target"), {}, false};
        // Plain subtraction cannot overflow here: the target is at least 1 and the current amount
        // is no smaller.
        return {
            compactIn(currency, status.current - status.target, masked) + QStringLiteral(" over"), {}, false};
    }
    if (!status.timeLeft) {
        // A target of 0 with 500 earned is not reached and would give -500, hence the floor at 0.
        const qint64 remaining = std::max<qint64>(saturatedDifference(status.target, status.current), 0);
        return {compactIn(currency, remaining, masked) + QStringLiteral(" to go"), {}, false};
    }
    StatusLine line{timeLeftText(*status.timeLeft) + QStringLiteral(" left"), {}, false};
    if (status.projected) {
        line.text += QStringLiteral(" · ");
        line.onPace = *status.projected >= status.target;
        line.pace = (line.onPace ? QStringLiteral("on pace for ") : QStringLiteral("pace ")) +
                    compactIn(currency, *status.projected, masked);
    }
    return line;
}

QString timeLeftText(double seconds) {
    // Periods last at most a year; the bound only keeps a wild value from overflowing the conversion.
    const double bounded = std::clamp(seconds, -1e12, 1e12);
    // The casts cut fractions off: 71 hours read "2 days", and anything under two minutes, even a
    // negative value, reads "1 min".
    const auto hours = static_cast<qint64>(bounded / 3600);
    if (hours < 1)
        return QStringLiteral("%1 min").arg(std::max<qint64>(static_cast<qint64>(bounded / 60), 1));
    if (hours <= 47)
        return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 days").arg(hours / 24);
}

double progressFillWidth(double fraction, double width) {
    // Written as a negation so that NaN also gives no fill.
    if (!(fraction > 0))
        return 0;
    // On a track 200 wide, 0.01 gives 2 and is raised to 8, while 1.5 is capped at 200.
    return std::min(std::max(width * std::min(fraction, 1.0), minimumFill), std::max(width, minimumFill));
}

QString percentage(double fraction) {
    return percentText(fraction, 0, false);
}

} // namespace GoalCardText
