/*
 * Hands out a window by moving it out of the map, so a batch that fails before keep() leaves no
 * half-updated window behind; the next take() finds none and the app must be counted anew.
 */
#include "core/ingest/currencywindowcache.h"

#include "model/storecontext.h"

std::optional<CurrencyWindow> CurrencyWindowCache::take(const StoreContext& context, const QUuid& appID) {
    const qint64 version = context.dataVersion();
    // The first call also comes through here, as no version is held yet.
    if (version != m_dataVersion) {
        m_windows.clear();
        m_dataVersion = version;
    }
    const auto it = m_windows.find(appID);
    if (it == m_windows.end())
        return std::nullopt;
    CurrencyWindow window = std::move(it->second);
    m_windows.erase(it);
    return window;
}

void CurrencyWindowCache::keep(CurrencyWindow window) {
    const QUuid appID = window.appID();
    m_windows.insert_or_assign(appID, std::move(window));
}
