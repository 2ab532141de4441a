/*
 * Turns a coroutine task or a future into a blocking call for tests: a wrapper coroutine keeps the
 * value or the exception of the awaited task, and the caller runs a nested event loop until the
 * wrapper ends. The future versions wrap the future in a task and pass it on.
 */
#pragma once

#include <QEventLoop>
#include <QFuture>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <exception>
#include <optional>

// Runs the event loop until the task is done, then gives its result or rethrows its error. (QCoro::waitFor
// never returns when the task throws.)
template <typename T> T awaitTask(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> running = runner();
    // A task that never suspends has finished by now. Its quit() came before exec(), where it has
    // no effect, so entering the loop would hang.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

template <typename T> T awaitFuture(QFuture<T> future) {
    return awaitTask(
        [](QFuture<T> pending) -> QCoro::Task<T> { co_return co_await pending; }(std::move(future)));
}

inline void awaitFuture(QFuture<void> future) {
    awaitTask([](QFuture<void> pending) -> QCoro::Task<> { co_await pending; }(std::move(future)));
}
