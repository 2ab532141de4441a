/*
 * Gives each loader a worker of its own on the store.
 */
#include "dashboards/latestload.h"

LatestLoad::LatestLoad(Store& store, QObject* parent)
    : QObject(parent)
    , m_worker(store) {}
