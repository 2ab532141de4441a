#include "providers/googleplay/googletokencache.h"

#include "providers/providererror.h"

#include "support/waitfortask.h"

#include <QFuture>
#include <QPromise>
#include <QTimeZone>

#include <qcorofuture.h>
#include <qcorotask.h>

#include <gtest/gtest.h>

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());

TEST(GoogleTokenCache, ReusesATokenOnlyWhileItHasMoreThanAMinuteLeft) {
    struct Case {
        const char* name;
        qint64 expiresInMilliseconds;
        bool reused;
    };
    const Case cases[] = {
        {"exactly 60 s left", 60'000, false},
        {"just over 60 s left", 60'001, true},
        {"61 s left", 61'000, true},
        {"already expired", -1'000, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GoogleTokenCache cache;
        cache.store("ya29.token", now.addMSecs(testCase.expiresInMilliseconds), "play@example.iam");
        EXPECT_EQ(cache.token("play@example.iam", now),
                  testCase.reused ? std::optional<QString>("ya29.token") : std::nullopt);
    }
}

TEST(GoogleTokenCache, KeepsOneTokenPerEmailAndStoreReplacesIt) {
    GoogleTokenCache cache;
    cache.store("first", now.addSecs(3600), "a@example.iam");
    cache.store("other", now.addSecs(3600), "b@example.iam");
    cache.store("second", now.addSecs(30), "a@example.iam");
    EXPECT_EQ(cache.token("a@example.iam", now), std::nullopt) << "a shorter expiry replaces a longer one";
    EXPECT_EQ(cache.token("b@example.iam", now), "other");
    EXPECT_EQ(cache.token("c@example.iam", now), std::nullopt);
}

// A fetch that holds until the test releases it, counting how often it ran.
struct HeldFetch {
    std::unique_ptr<QPromise<void>> gate;
    int runs = 0;
    bool fails = false;

    std::function<QCoro::Task<QString>()> fetch() {
        return [this]() -> QCoro::Task<QString> {
            const int run = ++runs;
            if (!gate) {
                gate = std::make_unique<QPromise<void>>();
                gate->start();
            }
            co_await gate->future();
            if (fails) {
                throw ProviderError::malformedPayload("not JSON");
            }
            co_return QStringLiteral("token-%1").arg(run);
        };
    }

    void release() {
        auto opened = std::move(gate);
        opened->finish();
    }
};

TEST(GoogleTokenCache, OverlappingCallersShareOneFetch) {
    GoogleTokenCache cache;
    HeldFetch held;
    auto first = cache.singleFlight("play@example.iam", held.fetch());
    auto second = cache.singleFlight("play@example.iam", held.fetch());
    auto otherAccount = cache.singleFlight("other@example.iam", held.fetch());
    held.release();
    EXPECT_EQ(waitForTask(std::move(first)), "token-1");
    EXPECT_EQ(waitForTask(std::move(second)), "token-1");
    EXPECT_EQ(waitForTask(std::move(otherAccount)), "token-2");
    EXPECT_EQ(held.runs, 2);

    auto later = cache.singleFlight("play@example.iam", held.fetch());
    held.release();
    EXPECT_EQ(waitForTask(std::move(later)), "token-3") << "a finished fetch is not awaited again";
}

TEST(GoogleTokenCache, OverlappingCallersShareTheFetchError) {
    GoogleTokenCache cache;
    HeldFetch held;
    held.fails = true;
    auto first = cache.singleFlight("play@example.iam", held.fetch());
    auto second = cache.singleFlight("play@example.iam", held.fetch());
    held.release();
    for (auto* task : {&first, &second}) {
        try {
            waitForTask(std::move(*task));
            ADD_FAILURE() << "no error";
        } catch (const ProviderError& error) {
            EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
        }
    }
    EXPECT_EQ(held.runs, 1);

    held.fails = false;
    auto retry = cache.singleFlight("play@example.iam", held.fetch());
    held.release();
    EXPECT_EQ(waitForTask(std::move(retry)), "token-2") << "nothing of a failed fetch is kept";
}

} // namespace
