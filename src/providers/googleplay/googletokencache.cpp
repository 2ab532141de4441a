#include "providers/googleplay/googletokencache.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <vector>

// One fetch under way and the callers waiting for its outcome.
struct GoogleTokenCache::Flight {
    std::optional<QString> token;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;

    bool done() const { return token || failure; }

    // Waiters resume from the event loop, not inside the fetching caller's own resumption.
    void finish() {
        for (const auto waiter : std::exchange(waiters, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        std::shared_ptr<Flight> flight;
        bool await_ready() const noexcept { return flight->done(); }
        void await_suspend(std::coroutine_handle<> waiter) { flight->waiters.push_back(waiter); }
        QString await_resume() const {
            if (flight->failure) {
                std::rethrow_exception(flight->failure);
            }
            return *flight->token;
        }
    };
};

GoogleTokenCache& GoogleTokenCache::shared() {
    static GoogleTokenCache cache;
    return cache;
}

std::optional<QString> GoogleTokenCache::token(const QString& clientEmail, const QDateTime& now) const {
    const auto found = m_tokens.constFind(clientEmail);
    if (found == m_tokens.cend() || found->expires <= now.addSecs(60)) {
        return std::nullopt;
    }
    return found->token;
}

void GoogleTokenCache::store(const QString& token, const QDateTime& expires, const QString& clientEmail) {
    m_tokens.insert(clientEmail, Entry{token, expires});
}

QCoro::Task<QString> GoogleTokenCache::singleFlight(QString clientEmail,
                                                    std::function<QCoro::Task<QString>()> fetch) {
    // Awaiters and results are named: g++ 12 destroys a temporary inside "co_return co_await" twice.
    if (m_flights.contains(clientEmail)) {
        Flight::Awaiter awaiter{m_flights.value(clientEmail)};
        QString token = co_await awaiter;
        co_return token;
    }
    const auto flight = std::make_shared<Flight>();
    m_flights.insert(clientEmail, flight);
    try {
        auto fetching = fetch();
        flight->token = co_await std::move(fetching);
    } catch (...) {
        flight->failure = std::current_exception();
    }
    m_flights.remove(clientEmail);
    flight->finish();
    if (flight->failure) {
        std::rethrow_exception(flight->failure);
    }
    // A copy: QCoro moves from an lvalue given to co_return, and waiters still read this token.
    co_return QString(*flight->token);
}
