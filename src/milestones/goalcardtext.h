#pragma once

#include "model/goalmath.h"
#include "shared/widget/money.h"

#include <QString>

// What a goal card writes and draws from a status, amounts in its currency.
namespace GoalCardText {

// Money in compact notation without sign, as the screen's sentences and buttons write it; masked with
// `masked`.
QString compactAmount(const Money& money, bool masked);

// A target of 0 or less is never reached.
bool isReached(const GoalMath::Status& status);

// The footer's status line: the main text, then the pace phrase in its own colour when there is one.
struct StatusLine {
    QString text;
    QString pace;
    bool onPace = false; // the projection reaches the target

    bool operator==(const StatusLine&) const = default;
};
// Its amounts are compact and masked with `masked`.
StatusLine statusLine(const GoalMath::Status& status, const QString& currency, bool masked);

// "1 min" … "59 min", "1 h" … "47 h", then whole days from "2 days".
QString timeLeftText(double seconds);

// The fill of a progress track `width` wide: none until something is reached, then at least 8 points so
// that it reads as a bar, and the whole track from the target on.
double progressFillWidth(double fraction, double width);

// The share reached as a whole percentage.
QString percentage(double fraction);

} // namespace GoalCardText
