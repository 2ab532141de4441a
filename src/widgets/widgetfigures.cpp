/*
 * Turns the amounts, times and sale kinds of a display model into the texts and ring fractions
 * that get drawn. The amount texts share amountText, which formats first and masks last;
 * totalValue goes around it and returns the plain number. ringArcs looks at the segments alone.
 * Nothing is kept between calls.
 */
#include "widgets/widgetfigures.h"

#include "design/datetexts.h"
#include "design/localetext.h"
#include "shared/widget/money.h"

#include <algorithm>

namespace {

const Money::FormatOptions wholeFromThousand{
    .showSign = false, .compact = false, .wholeAbove = 1000, .locale = {}};

QString amountText(qint64 minor, const QString& currency, bool showSign, bool privacy) {
    Money::FormatOptions options = wholeFromThousand;
    options.showSign = showSign;
    const QString text = Money{minor, currency.toUpper()}.formatted(options);
    return privacy ? maskedAmount(text) : text;
}

} // namespace

namespace WidgetFigures {

std::optional<double> changeAgainstYesterday(qint64 todayMinor, qint64 yesterdayMinor) {
    // Zero would divide by zero, and a negative base would turn the sign round: from −100 to 50
    // would come out as −1.5, a fall.
    if (yesterdayMinor < 1)
        return std::nullopt;
    // Both sides are widened before subtracting; widening the result would come too late for an
    // overflow.
    const __int128 change = __int128(todayMinor) - __int128(yesterdayMinor);
    return double(change) / double(yesterdayMinor);
}

QString changeText(double fraction) {
    return percentText(fraction, 1, true);
}

QString totalText(const WidgetDisplayModel& model) {
    return amountText(model.todayMinor, model.currency, false, model.privacyMode);
}

double totalValue(const WidgetDisplayModel& model) {
    return Money{model.todayMinor, model.currency.toUpper()}.doubleValue();
}

QString appAmountText(const WidgetDisplayModel::Segment& app, const WidgetDisplayModel& model) {
    return amountText(app.amountMinor, model.currency, false, model.privacyMode);
}

QString saleAmountText(const WidgetSnapshot::Sale& sale, const WidgetDisplayModel& model) {
    return amountText(sale.amountAppMinor, sale.appCurrency, true, model.privacyMode);
}

QString saleTimeText(const WidgetSnapshot::Sale& sale, const QTimeZone& zone) {
    // Hours and minutes only: a locale's short time format may still carry seconds.
    return skeletonDateText(sale.occurredAt, zone, "jmm");
}

QString kindLabel(QStringView kind) {
    if (kind == u"subscriptionStarted")
        return QStringLiteral("New sub");
    if (kind == u"renewal")
        return QStringLiteral("Renewal");
    if (kind == u"trialConverted")
        return QStringLiteral("Trial → paid");
    if (kind == u"refund")
        return QStringLiteral("Refund");
    if (kind == u"chargeback")
        return QStringLiteral("Chargeback");
    // Also reached by a kind that is not listed above.
    return QStringLiteral("Purchase");
}

// Amounts of 300, −50 and 100 give two arcs: the negative one is dropped, the total is 400, and
// the arcs run 0 to 0.75 and 0.75 to 1, drawn to 0.738 and 0.988.
QList<RingArc> ringArcs(const QList<WidgetDisplayModel::Segment>& segments) {
    QList<const WidgetDisplayModel::Segment*> positive;
    __int128 sum = 0; // many large amounts may add up past 64 bits
    for (const WidgetDisplayModel::Segment& segment : segments) {
        if (segment.amountMinor > 0) {
            positive.append(&segment);
            sum += segment.amountMinor;
        }
    }
    const double total = double(sum);
    // Catches an empty list and one without positive amounts before the division below.
    if (!(total > 0))
        return {};
    // A lone arc has no neighbour to part from, so it closes the circle.
    const double gap = positive.size() >= 2 ? ringGap : 0;
    QList<RingArc> arcs;
    double running = 0;
    for (const WidgetDisplayModel::Segment* segment : positive) {
        const double start = running;
        running += double(segment->amountMinor) / total;
        // An arc thinner than the gap keeps its place but is drawn with no length: of 1 and 999,
        // the first spans 0 to 0.001 and its drawn end stays at 0.
        arcs.append({.start = start,
                     .end = running,
                     .drawnEnd = std::max(start, running - gap),
                     .colorHex = segment->colorHex});
    }
    return arcs;
}

} // namespace WidgetFigures
