/*
 * Checks how exchange rates are fetched, cached and used to convert amounts. A local
 * FakeRateServer supplies the answers, ManualClock fixes the current time, and UserDefaults in a
 * temporary directory holds the cached table. A cached table younger than six hours is used
 * without a request; otherwise the service fetches one, and if that fails it falls back to the old
 * table or to the built-in rates. Tests set the answer and the cache first and then make the
 * service.
 */
#include "model/fxservice.h"
#include "platform/userdefaults.h"
#include "support/fakerateserver.h"
#include "support/manualclock.h"
#include "support/waitfortask.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime noon = QDateTime(QDate(2025, 5, 2), QTime(12, 0), QTimeZone::utc());

// The members are built in the order they are declared, so dir has to stay above defaults, whose
// file path comes from it.
class FXServiceTest : public testing::Test {
protected:
    // A service picks up the cached table that is in defaults when it is made, so cases write or
    // remove that entry before calling this. Each call gives a service with no state from an
    // earlier one, while the cache and the server are shared within a test.
    std::unique_ptr<FXService> makeService(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return std::make_unique<FXService>(defaults, clock, server.baseURL(), timeout);
    }

    void cacheTable(const QDateTime& fetchedAt, RateTable rates) {
        defaults.set(FXService::defaultsKey,
                     FXService::Table{QStringLiteral("2025-05-01"), fetchedAt, rates}.toJson());
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    ManualClock clock{noon};
    FakeRateServer server;
};

TEST_F(FXServiceTest, ConcurrentCallersShareOneRequest) {
    server.setAnswer(200, FakeRateServer::ratesBody("2025-05-02", R"({"USD":1.25,"JPY":150.0})"));
    // Holding back the answer keeps the first request open while the second conversion asks for
    // rates. Without it the first could finish early and the second would find a table already
    // there.
    server.setHolding(true);
    auto service = makeService();

    auto first = service->convert(1000, QStringLiteral("EUR"), QStringLiteral("USD"));
    auto second = service->convert(1000, QStringLiteral("USD"), QStringLiteral("JPY"));
    QSignalSpy received(&server, &FakeRateServer::requestReceived);
    // Runs the event loop until the request has reached the server, so there is a held request for
    // answerHeld() to answer.
    ASSERT_TRUE(received.wait());
    server.answerHeld();

    // 10.00 EUR × 1.25 is 12.50 USD, or 1,250 cents. 10.00 USD / 1.25 is 8.00 EUR, and × 150 gives
    // 1,200 yen, which have no minor unit.
    EXPECT_EQ(waitForTask(std::move(first)), 1250);
    EXPECT_EQ(waitForTask(std::move(second)), 1200);
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /v1/latest?base=EUR")});

    // The table is cached with its keys in order and "fetchedAt" counted from 2001-01-01.
    const QByteArray cached = defaults.bytes(FXService::defaultsKey).value_or(QByteArray());
    // The bytes are compared exactly, so a change of key order or number format fails here.
    // 767,880,000 is 8,887 days of 86,400 s plus 43,200 s for noon.
    EXPECT_EQ(
        cached,
        QByteArray(
            R"({"day":"2025-05-02","fetchedAt":767880000.0,"rates":{"EUR":1.0,"JPY":150.0,"USD":1.25}})"));
    EXPECT_EQ(FXService::Table::fromJson(cached)->fetchedAt, noon);
}

TEST_F(FXServiceTest, CachedTableIsFreshForSixHours) {
    // The server offers 1.3 and the cache 1.1, so the rate alone tells where a result came from.
    server.setAnswer(200, FakeRateServer::ratesBody("2025-05-02", R"({"USD":1.3})"));
    struct Case {
        const char* name;
        qint64 ageSeconds;
        int requests;
        double usd;
    };
    // The limit itself is stale: 21,540 s is still fresh, 21,600 s is not. A negative age puts
    // fetchedAt ten minutes after the clock.
    const Case cases[] = {
        {"5 h 59 min old is used as it is", 6 * 3600 - 60, 0, 1.1},
        {"6 h old is fetched again", 6 * 3600, 1, 1.3},
        {"from the future counts as fresh", -600, 0, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cacheTable(noon.addSecs(-c.ageSeconds), {{"EUR", 1.0}, {"USD", 1.1}});
        // The server keeps counting across the rows, so only the difference belongs to this row.
        const qsizetype before = server.requests().size();
        auto service = makeService();
        const RateTable rates = waitForTask(service->currentRates());
        EXPECT_EQ(server.requests().size() - before, c.requests);
        EXPECT_EQ(rates.at(QStringLiteral("USD")), c.usd);
    }
}

TEST_F(FXServiceTest, FailedFetchesFallBack) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool silent;
        FXFetchError::Reason reason;
    };
    // The server error carries a well-formed body, so it must be the status that rejects it. The
    // timeout row is never answered and ends through the short timeout given below.
    const Case cases[] = {
        {"not modified", 304, {}, false, FXFetchError::Reason::badServerResponse},
        {"server error", 500, FakeRateServer::ratesBody("2025-05-02", "{}"), false,
         FXFetchError::Reason::badServerResponse},
        {"garbage", 200, "<html>", false, FXFetchError::Reason::decoding},
        {"no rates", 200, R"({"date":"2025-05-02"})", false, FXFetchError::Reason::decoding},
        {"no date", 200, R"({"rates":{"USD":1.1}})", false, FXFetchError::Reason::decoding},
        {"a rate that is no number", 200, FakeRateServer::ratesBody("2025-05-02", R"({"USD":"1.1"})"), false,
         FXFetchError::Reason::decoding},
        {"timeout", 200, {}, true, FXFetchError::Reason::transport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row leaves a 30-day-old table behind, which would be used in place of the
        // built-in rates.
        defaults.remove(FXService::defaultsKey);
        server.setAnswer(c.status, c.body);
        server.setHolding(c.silent);
        auto service = makeService(std::chrono::milliseconds(300));

        // fetchTable passes the error on to its caller, while currentRates below meets the same
        // failure and still returns rates. A fetch that returns normally would skip the catch
        // block, so it is reported as a failure.
        try {
            waitForTask(service->fetchTable());
            ADD_FAILURE() << "the fetch succeeded";
        } catch (const FXFetchError& error) {
            EXPECT_EQ(error.reason(), c.reason);
        }
        EXPECT_EQ(waitForTask(service->currentRates()), fallbackRates());
        EXPECT_FALSE(service->table());

        // With an old table held, its rates are used however old.
        cacheTable(noon.addDays(-30), {{"EUR", 1.0}, {"USD", 1.5}});
        auto withCache = makeService(std::chrono::milliseconds(300));
        EXPECT_EQ(waitForTask(withCache->currentRates()).at(QStringLiteral("USD")), 1.5);
    }
    server.setHolding(false);
}

// A failure is not remembered: two calls make two requests. The third request succeeds, and the
// fourth call is served from its table, so the count stays at 3.
TEST_F(FXServiceTest, EveryStaleCallAfterAFailureTriesAgain) {
    server.setAnswer(500, {});
    auto service = makeService();
    waitForTask(service->currentRates());
    waitForTask(service->currentRates());
    EXPECT_EQ(server.requests().size(), 2);

    server.setAnswer(200, FakeRateServer::ratesBody("2025-05-02", R"({"USD":1.2})"));
    EXPECT_EQ(waitForTask(service->currentRates()).at(QStringLiteral("USD")), 1.2);
    EXPECT_EQ(waitForTask(service->currentRates()).at(QStringLiteral("USD")), 1.2);
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(FXServiceTest, EuroIsAlwaysOne) {
    // The euro is the base, so its rate is 1.0 whether the answer leaves it out or claims 2.0.
    for (const char* rates : {R"({"USD":1.2})", R"({"EUR":2.0,"USD":1.2})"}) {
        SCOPED_TRACE(rates);
        server.setAnswer(200, FakeRateServer::ratesBody("2025-05-02", rates));
        auto service = makeService();
        const FXService::Table table = waitForTask(service->fetchTable());
        EXPECT_EQ(table.rates.at(QStringLiteral("EUR")), 1.0);
        EXPECT_EQ(table.day, QStringLiteral("2025-05-02"));
        EXPECT_EQ(service->table(), table);
    }
}

TEST_F(FXServiceTest, Conversions) {
    struct Case {
        const char* name;
        const char* answer; // null: the service fails, only the built-in table is known
        qint64 minor;
        const char* from;
        const char* to;
        qint64 expected;
    };
    // Fetched rates are laid over the built-in ones: JPY changes to 170 while CHF keeps its
    // built-in rate. Amounts pass through major units, so 1,000 cents are 10.00 EUR and at 150
    // become 1,500 ISK, which has no decimals here.
    const Case cases[] = {
        {"built-in EUR to JPY", nullptr, 1000, "EUR", "JPY", 1600},
        {"built-in USD to EUR rounds 0.9259 up", nullptr, 100, "USD", "EUR", 93},
        {"unknown currency converts to 0", nullptr, 1000, "EUR", "XTS", 0},
        {"negative amounts keep their sign", nullptr, -1000, "EUR", "JPY", -1600},
        {"current rate replaces the built-in", R"({"JPY":170.0})", 1000, "EUR", "JPY", 1700},
        {"a built-in-only code stays convertible", R"({"JPY":170.0})", 1000, "EUR", "CHF", 950},
        {"a code only the service knows", R"({"ISK":150.0})", 1000, "EUR", "ISK", 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A table cached by an earlier row would still be fresh. The ISK row would then make no
        // request and never see its own answer.
        defaults.remove(FXService::defaultsKey);
        if (c.answer)
            server.setAnswer(200, FakeRateServer::ratesBody("2025-05-02", c.answer));
        else
            server.setAnswer(500, {});
        auto service = makeService();
        EXPECT_EQ(
            waitForTask(service->convert(c.minor, QString::fromLatin1(c.from), QString::fromLatin1(c.to))),
            c.expected);
    }
}

TEST_F(FXServiceTest, SameCurrencyNeedsNoRates) {
    auto service = makeService();
    // Codes are compared without regard to case, and equal ones return the amount before rates are
    // needed.
    EXPECT_EQ(waitForTask(service->convert(1234, QStringLiteral("usd"), QStringLiteral("USD"))), 1234);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FXServiceTest, UnreadableCacheIsIgnored) {
    // This is valid JSON but not a valid table, as day is a number and the other keys are absent.
    // The service then starts without a table, as if nothing were cached.
    defaults.set(FXService::defaultsKey, QByteArray("{\"day\":1}"));
    EXPECT_FALSE(makeService()->table());
    cacheTable(noon, {{"EUR", 1.0}});
    EXPECT_TRUE(makeService()->table());
}

} // namespace
