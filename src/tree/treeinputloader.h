#pragma once

#include "model/fxrates.h"
#include "model/trackedapp.h"
#include "tree/growth/treegrowth.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(TreeGrowth::Input)

class Store;
class StoreContext;

// Computes the tree's input off the main thread, on a connection of its own: reading the whole history
// takes long enough on a large store to stall the window. Only the newest load's result is announced.
class TreeInputLoader : public QObject {
    Q_OBJECT
public:
    explicit TreeInputLoader(Store& store, QObject* parent = nullptr);
    ~TreeInputLoader() override;

    void load(std::vector<TrackedApp> apps, QString baseCurrency, FXRates rates);

signals:
    void loaded(const TreeGrowth::Input& input);

private:
    QThreadPool m_worker;
    std::unique_ptr<StoreContext> m_context; // used on m_worker only
    std::atomic<quint64> m_generation = 0;
};
