/*
 * Collapses a burst of store changes into one rebuild: the first starts a zero-length timer and
 * the rest are ignored until it fires.
 */
#include "dashboards/storerefresh.h"

#include "model/store.h"

#include <QTimer>

StoreRefresh::StoreRefresh(std::function<void()> rebuild, QObject* parent)
    : QObject(parent)
    , m_rebuild(std::move(rebuild)) {}

void StoreRefresh::watch(Store* store) {
    disconnect(m_connection);
    if (store)
        m_connection = connect(store, &Store::changed, this, &StoreRefresh::schedule);
}

void StoreRefresh::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change announced during it schedules another.
        m_pending = false;
        m_rebuild();
    });
}
