#pragma once

#include "support/waitfortask.h"

#include <QFuture>
#include <qcorofuture.h>

// Runs the event loop until the future is done; gives its result or rethrows its error.
template <typename T> T awaitFuture(QFuture<T> future) {
    return waitForTask(
        [](QFuture<T> pending) -> QCoro::Task<T> { co_return co_await pending; }(std::move(future)));
}

inline void awaitFuture(QFuture<void> future) {
    waitForTask([](QFuture<void> pending) -> QCoro::Task<> { co_await pending; }(std::move(future)));
}
