#pragma once

#include "core/ingest/currencytallies.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class StoreContext;
struct SaleEvent;

// A sale that decides an app's currency: live, and neither a trial start, a cancellation nor a reversal.
// Unknown stored texts count.
bool decidesAppCurrency(const QString& kindRaw, const QString& environmentRaw);

// The tallies behind one app's automatic currency: its sales from a start on (later ones included) whose
// amount is not 0, production revenue apart from any sale that moved money. Counting the window anew
// reads every sale in it; a window kept up to date by the sales a batch adds and removes, and moved by the
// sales that left it since, gives the same currency for a fraction of that.
class CurrencyWindow {
public:
    // Throws StoreError.
    static CurrencyWindow counted(const StoreContext& context, const QUuid& appID, const QDateTime& start);

    const QUuid& appID() const { return m_appID; }

    // Only while the context's sales differ from the counted ones by exactly the sales passed here.
    void added(const SaleEvent& sale);
    void removed(const SaleEvent& sale);

    // Lets the sales before `start` leave. Counts anew when `start` lies before the current start (the
    // clock went back). Throws StoreError.
    void moveStart(const StoreContext& context, const QDateTime& start);

    // Production revenue decides, else any sale that moved money; none when the window holds neither.
    std::optional<QString> currency() const;

private:
    CurrencyWindow(const QUuid& appID, qint64 startMSecs)
        : m_appID(appID)
        , m_startMSecs(startMSecs) {}

    enum class Direction { in, out };
    void count(const QString& currency, const QString& kindRaw, const QString& environmentRaw, qint64 count,
               __int128 magnitude, Direction direction);
    void countSale(const SaleEvent& sale, Direction direction);
    void countStored(const StoreContext& context, const QDateTime& since,
                     const std::optional<QDateTime>& before, Direction direction);

    QUuid m_appID;
    qint64 m_startMSecs;
    CurrencyTallies m_revenue;
    CurrencyTallies m_fallback;
};
