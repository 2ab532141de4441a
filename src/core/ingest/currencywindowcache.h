#pragma once

#include "core/ingest/currencywindow.h"

#include <QUuid>

#include <map>
#include <optional>

class StoreContext;

// The apps' currency windows, kept between the batches of one connection. They hold only while that
// connection alone changes sales: anything another connection commits drops them all.
class CurrencyWindowCache {
public:
    // The app's window as the last batch left it, taken out of the cache; none when there is none or it no
    // longer holds. Call inside the batch's write transaction, before its first change. Throws StoreError.
    std::optional<CurrencyWindow> take(const StoreContext& context, const QUuid& appID);
    // After the batch's transaction has committed.
    void keep(CurrencyWindow window);

private:
    std::map<QUuid, CurrencyWindow> m_windows;
    std::optional<qint64> m_dataVersion;
};
