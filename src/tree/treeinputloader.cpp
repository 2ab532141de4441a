/*
 * A one-thread pool runs each load, and a future watcher brings the result back to this object's
 * thread, where it is emitted. The job and the finished handler both compare their generation with
 * the newest, so a replaced load is dropped at either end.
 */
#include "tree/treeinputloader.h"

#include "model/store.h"
#include "model/storecontext.h"
#include "tree/treegrowthinput.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrent>

TreeInputLoader::TreeInputLoader(Store& store, QObject* parent)
    : QObject(parent)
    , m_context(store.openContext()) {
    // With one thread, loads run one after another and m_context is never used by two at once.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

TreeInputLoader::~TreeInputLoader() {
    // Members are destroyed in reverse order, so without this wait m_context would go before the
    // pool while a job could still be reading through it.
    m_worker.waitForDone();
}

void TreeInputLoader::load(std::vector<TrackedApp> apps, QString baseCurrency, FXRates rates) {
    const quint64 generation = ++m_generation;
    auto* watcher = new QFutureWatcher<TreeGrowth::Input>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == m_generation)
            emit loaded(watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run(&m_worker,
                          [this, generation, apps = std::move(apps), base = std::move(baseCurrency),
                           rates = std::move(rates)]() -> TreeGrowth::Input {
                              // A load already replaced while it waited is not worth a read of the whole
                              // history.
                              if (generation != m_generation.load())
                                  return {};
                              return treeGrowthInput(apps, *m_context, base, rates);
                          }));
}
