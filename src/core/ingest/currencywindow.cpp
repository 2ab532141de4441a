/*
 * Tallies one app's sales from a start time on, either from grouped counts of the database or sale
 * by sale. Both ways end in count(), which decides by kind and environment which of the two
 * tallies a sale belongs to. Sales that leave take the same path with the direction reversed, so
 * what goes out matches what came in.
 */
#include "core/ingest/currencywindow.h"

#include "model/saleevent.h"
#include "model/storecontext.h"

namespace {

bool isRevenueKind(const QString& kindRaw) {
    return kindRaw != u"trialStarted" && kindRaw != u"cancellation" && kindRaw != u"refund" &&
           kindRaw != u"chargeback";
}

// Refunds and chargebacks pass here though they are not revenue, so an app with nothing else still
// gets a currency.
bool movesMoney(const QString& kindRaw) {
    return kindRaw != u"trialStarted" && kindRaw != u"cancellation";
}

bool isLiveEnvironment(const QString& environmentRaw) {
    return environmentRaw != u"sandbox" && environmentRaw != u"test";
}

} // namespace

bool decidesAppCurrency(const QString& kindRaw, const QString& environmentRaw) {
    return isRevenueKind(kindRaw) && isLiveEnvironment(environmentRaw);
}

CurrencyWindow CurrencyWindow::counted(const StoreContext& context, const QUuid& appID,
                                       const QDateTime& start) {
    CurrencyWindow window(appID, start.toMSecsSinceEpoch());
    window.countStored(context, start, std::nullopt, Direction::in);
    return window;
}

void CurrencyWindow::added(const SaleEvent& sale) {
    countSale(sale, Direction::in);
}

void CurrencyWindow::removed(const SaleEvent& sale) {
    countSale(sale, Direction::out);
}

void CurrencyWindow::moveStart(const StoreContext& context, const QDateTime& start) {
    const qint64 startMSecs = start.toMSecsSinceEpoch();
    // Sales between the earlier start and the current one were never counted, so a start that
    // moves back needs a full count.
    if (startMSecs < m_startMSecs) {
        *this = counted(context, m_appID, start);
        return;
    }
    if (startMSecs == m_startMSecs)
        return;
    // Takes out the sales between the old start and the new one. The start moves only afterwards,
    // so a throw while reading leaves it at the old value.
    countStored(context, QDateTime::fromMSecsSinceEpoch(m_startMSecs, Qt::UTC), start, Direction::out);
    m_startMSecs = startMSecs;
}

std::optional<QString> CurrencyWindow::currency() const {
    auto code = m_revenue.best();
    if (!code)
        code = m_fallback.best();
    return code;
}

void CurrencyWindow::count(const QString& currency, const QString& kindRaw, const QString& environmentRaw,
                           qint64 count, __int128 magnitude, Direction direction) {
    const auto apply = [&](CurrencyTallies& tallies) {
        if (direction == Direction::in)
            tallies.add(currency, count, magnitude);
        else
            tallies.subtract(currency, count, magnitude);
    };
    // The two tallies overlap: a live purchase enters both, a sandbox purchase or a refund only
    // the fallback, a trial start neither.
    if (decidesAppCurrency(kindRaw, environmentRaw))
        apply(m_revenue);
    if (movesMoney(kindRaw))
        apply(m_fallback);
}

void CurrencyWindow::countSale(const SaleEvent& sale, Direction direction) {
    // Additions and removals skip the same sales; otherwise a removal could take back something
    // that was never counted or has already left.
    if (sale.appID != m_appID || sale.amountMinor == 0 || sale.occurredAt.toMSecsSinceEpoch() < m_startMSecs)
        return;
    count(sale.currency, sale.kindRaw, sale.environmentRaw, 1, amountMagnitude(sale.amountMinor), direction);
}

void CurrencyWindow::countStored(const StoreContext& context, const QDateTime& since,
                                 const std::optional<QDateTime>& before, Direction direction) {
    for (const auto& group : context.amountTallies(m_appID, since, before)) {
        // The magnitude arrives in two parts, with the high one counting units of 2^32: high 1 and
        // low 5 give 4294967301. Widening before the shift keeps the upper bits.
        const __int128 total = (__int128(group.magnitudeHigh) << 32) + group.magnitudeLow;
        count(group.currency, group.kindRaw, group.environmentRaw, group.count, total, direction);
    }
}
