#pragma once

#include "model/dateinterval.h"
#include "model/fxrates.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

class Calendar;
class StoreContext;
struct IngestedSale;
struct SaleEvent;

// Stored sales as goal maths see them, and the check after each new sale.
namespace GoalEvaluator {

struct Point {
    std::optional<QUuid> appID;
    QDateTime date;
    qint64 baseMinor = 0;
    QString baseCurrency;
    qint64 minor = 0; // signed
    QString currency;
};

// Production sales that move money: sandbox and test sales, trial starts and cancellations are left out.
std::vector<Point> points(const std::vector<SaleEvent>& sales);

// One amount in the goal's currency: the base amount when it is already in that currency, else the
// original amount when that is, else the base amount converted (unconverted when there is no rate).
qint64 amountIn(const QString& goalCurrency, qint64 baseMinor, const QString& baseCurrency, qint64 minor,
                const QString& currency, const RateTable& rates);

// What one total counts: the points of one app (none: every app) in `currency`, dated within the interval
// (start included, end excluded; none: any time) and not after the cut-off.
struct Query {
    std::optional<QUuid> appID;
    QString currency;
    std::optional<DateInterval> interval;
    QDateTime cutOff;
};

// The totals of several queries in one pass over the points, in query order.
std::vector<qint64> totals(const std::vector<Point>& points, const std::vector<Query>& queries,
                           const RateTable& rates);

// The total of the points of one app (none: every app) in `currency`, dated within the interval (start
// included, end excluded; none: any time) and not after the cut-off.
qint64 total(const std::vector<Point>& points, const std::optional<QUuid>& appID, const QString& currency,
             const std::optional<DateInterval>& interval, const RateTable& rates, const QDateTime& cutOff);

} // namespace GoalEvaluator

// Reached keys by goal id that a failed save did not write: they count as reached all the same and go
// with the next save.
using UnsavedReachedKeys = QHash<QUuid, QStringList>;

// The label of the first goal (in fetch order) that `sale` has just reached, recording the period in every
// goal it reached with one save; none when it reached none. `points` must include the sale itself.
std::optional<QString> evaluateGoals(const IngestedSale& sale,
                                     const std::vector<GoalEvaluator::Point>& points, StoreContext& context,
                                     const RateTable& rates, const QDateTime& now, const Calendar& calendar,
                                     UnsavedReachedKeys& unsaved);
