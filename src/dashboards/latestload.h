#pragma once

#include "model/storeworker.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

#include <qcorofuture.h>
#include <qcorotask.h>

class Store;

// Reads a screen's figures on a worker of its own and hands the screen only the newest: each start makes
// every earlier read stale, and a stale result is dropped (freed on the worker) when it arrives. The
// screen keeps showing its last result meanwhile.
class LatestLoad : public QObject {
public:
    LatestLoad(Store& store, QObject* parent);

    // Runs `read` (given the worker's connection) there, then `apply` (given the result, shared) here,
    // unless a later start came first or this object is gone.
    template <typename Read, typename Apply> void start(Read read, Apply apply) {
        deliver(++m_started, m_worker.run(std::move(read)), std::move(apply));
    }
    // Whether the newest start has not been applied yet.
    bool loading() const { return m_applied != m_started; }
    // Frees a result, or what was swapped into it, on the worker.
    template <typename T> void release(std::shared_ptr<T> held) { m_worker.release(std::move(held)); }

    // Reads of every screen started and not arrived yet, so that a caller can wait for all figures.
    static int inFlight() { return s_inFlight; }

private:
    template <typename Result, typename Apply>
    QCoro::Task<> deliver(quint64 generation, QFuture<std::shared_ptr<Result>> reading, Apply apply) {
        ++s_inFlight;
        QPointer<LatestLoad> self(this);
        co_await reading;
        --s_inFlight;
        // Taken out of the future, whose copy would otherwise keep the result alive until the future goes,
        // and free it here.
        std::shared_ptr<Result> result = reading.takeResult();
        if (!self)
            co_return;
        if (generation != m_started) {
            m_worker.release(std::move(result));
            co_return;
        }
        m_applied = generation;
        apply(std::move(result));
    }

    StoreWorker m_worker;
    quint64 m_started = 0;
    quint64 m_applied = 0;
    static inline int s_inFlight = 0; // the main thread's alone
};
