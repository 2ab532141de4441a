#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <memory>
#include <type_traits>
#include <utility>

class Store;
class StoreContext;

// One thread with a connection of its own, for reads too long for the window's thread. Reads run one at a
// time, in the order they were asked for.
class StoreWorker {
public:
    explicit StoreWorker(Store& store);
    // Stops the read that runs and waits for it to end.
    ~StoreWorker();
    StoreWorker(const StoreWorker&) = delete;
    StoreWorker& operator=(const StoreWorker&) = delete;

    // Runs `read` with the worker's connection. The result comes back shared, so that whoever lets go of it
    // last can hand it back to be freed here.
    template <typename Read> auto run(Read read) {
        using Result = std::invoke_result_t<Read&, const StoreContext&>;
        return QtConcurrent::run(&m_thread, [this, read = std::move(read)]() mutable {
            return std::make_shared<Result>(read(std::as_const(*m_context)));
        });
    }

    // Frees `held` here when no one else holds it, so that the window does not pay for it.
    template <typename T> void release(std::shared_ptr<T> held) {
        if (held.use_count() == 1)
            m_thread.start([held = std::move(held)]() mutable { held.reset(); });
    }

private:
    QThreadPool m_thread;
    std::unique_ptr<StoreContext> m_context; // used on m_thread only
};
