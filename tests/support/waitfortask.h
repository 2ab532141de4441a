#pragma once

#include <qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

// Runs the task in a nested event loop and returns its value or rethrows its error. QCoro::waitFor alone
// never returns when the task throws.
template <typename T> T waitForTask(QCoro::Task<T>&& task) {
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    auto outcome = QCoro::waitFor([](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
        Outcome outcome;
        try {
            outcome.value = co_await std::move(inner);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        co_return outcome;
    }(std::move(task)));
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    return std::move(*outcome.value);
}
