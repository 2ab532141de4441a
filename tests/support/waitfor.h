#pragma once

#include <qcorotask.h>

#include <exception>
#include <optional>

namespace detail {

template <typename T> QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr& error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

} // namespace detail

// Runs a task to its end in a nested event loop and rethrows what it threw; QCoro::waitFor never returns
// when the task throws.
template <typename T> T waitForResult(QCoro::Task<T> task) {
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::catching(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
