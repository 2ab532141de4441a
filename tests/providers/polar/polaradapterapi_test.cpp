/*
 * Runs polling, backfill and the key audit against two loopback servers, one standing for Polar's
 * live host and one for its sandbox. A test scripts the answers by path and query, waits for the
 * adapter's coroutine to finish, then checks both the result and the requests each server
 * recorded. The request counts matter as much as the drafts, because they show where paging
 * stopped and when the adapter moved from live to sandbox. Orders are served newest first in most
 * tests, which is what lets a poll stop at the first one it already knows.
 */
#include "providers/polar/polaradapter.h"

#include "providers/http/providerhttperror.h"
#include "providers/providererror.h"
#include "support/fakeproviderapi.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr qint64 nowSeconds = 1767225600;
const QString token = QStringLiteral("polar_oat_test123");
const ProviderCredentials credentials{token, {}};
const QString sandboxHost = QStringLiteral("sandbox-api.polar.sh");

QDateTime at(qint64 seconds, int milliseconds = 0) {
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + milliseconds, Qt::UTC);
}

// Polar's two hosts, each answered by its own loopback server.
class TwoHosts : public HttpTransport {
public:
    TwoHosts(const FakeProviderAPI& live, const FakeProviderAPI& sandbox)
        : m_live(live.baseURL())
        , m_sandbox(sandbox.baseURL()) {}

    // Any host other than the sandbox goes to the live server, so a wrong host is not lost: it
    // shows up there when expectOnlyReads compares the forwarded host.
    QCoro::Task<HttpResponse> perform(HttpRequest request) const override {
        // The host must be read before the request is moved into the call below.
        const LoopbackTransport& target = request.url.host() == sandboxHost ? m_sandbox : m_live;
        HttpResponse response = co_await target.perform(std::move(request));
        co_return response;
    }

private:
    LoopbackTransport m_live;
    LoopbackTransport m_sandbox;
};

// Each call of adapter() builds a new adapter and transport, while the two servers keep their
// recorded requests. What a second run does can therefore be counted without state carried over in
// the adapter.
struct PolarAPI {
    FakeProviderAPI live;
    FakeProviderAPI sandbox;

    PolarAdapter adapter() const {
        // The extra 750 milliseconds show where a fraction is kept, as in a draft's date, and
        // where it is dropped, as in a cursor.
        return PolarAdapter(ReadOnlyHTTPClient({}, std::make_shared<TwoHosts>(live, sandbox)),
                            [] { return at(nowSeconds, 750); });
    }
};

// The key has to match the adapter's query text, including the order of its parameters. Polling
// and backfill ask for 100 orders a page, the audit for 1.
QString pageKey(int page, int limit = 100) {
    return "/v1/orders/?page=" + QString::number(page) + "&limit=" + QString::number(limit) +
           "&sorting=-created_at";
}

// Without a created value the field is left out altogether, not set to null.
nlohmann::json order(const std::string& id, std::optional<qint64> created) {
    nlohmann::json json{{"id", id}, {"status", "paid"}, {"total_amount", 100}, {"currency", "usd"}};
    if (created)
        json["created_at"] = at(*created).toString(Qt::ISODate).toStdString();
    return json;
}

QByteArray page(const nlohmann::json& items, std::optional<qint64> maxPage) {
    // The total_count below stays 0 even when there are orders, so the tests with several pages
    // hold only if paging goes by max_page.
    nlohmann::json json{{"items", items}};
    if (maxPage)
        json["pagination"] = {{"max_page", *maxPage}, {"total_count", 0}};
    return QByteArray::fromStdString(json.dump());
}

// Newest first, one second apart.
nlohmann::json orders(const std::string& prefix, int count, qint64 newest) {
    // Starts as an array so that a count of 0 gives [] and not null.
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(order(prefix + std::to_string(i), newest - i));
    return items;
}

// Every request was a bodiless read to the named Polar host with the token and the API version.
void expectOnlyReads(const FakeProviderAPI& api, const QString& host, const QString& sentToken = token) {
    // An empty request list passes, so callers check the number of requests separately.
    for (const FakeProviderAPI::Request& request : api.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/v1/orders/");
        EXPECT_EQ(request.header("X-Forwarded-Host"), host.toUtf8());
        EXPECT_EQ(request.header("Authorization"), "Bearer " + sentToken.toUtf8());
        EXPECT_EQ(request.header("Polar-Version"), "2026-10");
        EXPECT_TRUE(request.body.isEmpty());
    }
}

// Keeps the order of the drafts, so comparing the result checks sequence as well as content.
QStringList ids(const QList<SaleEventDraft>& drafts) {
    QStringList result;
    for (const SaleEventDraft& draft : drafts)
        result.append(draft.providerEventID);
    return result;
}

TEST(PolarPoll, CursorReading) {
    const QString lastHour = QString::number(nowSeconds - 3600);
    // A cursor that is absent, empty, not a number or too large to represent starts one hour
    // before the clock: 1767225600 - 3600 = 1767222000. A fraction is cut off, not rounded, so
    // 1767000000.9 becomes 1767000000. With no orders to read, the starting point itself comes
    // back as the next cursor.
    const struct {
        std::optional<QString> cursor;
        QString next;
    } cases[] = {
        {std::nullopt, lastHour},
        {"", lastHour},
        {"abc", lastHour},
        {"1e999", lastHour},
        {"1767000000", "1767000000"},
        {"1767000000.9", "1767000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor.value_or("<none>").toStdString());
        PolarAPI api;
        api.live.respondJSON(pageKey(1), page(nlohmann::json::array(), 1));
        const PollResult result = waitForTask(api.adapter().pollSales(c.cursor, credentials));
        EXPECT_TRUE(result.drafts.isEmpty());
        EXPECT_EQ(result.cursor, c.next);
        ASSERT_EQ(api.live.requests().size(), 1);
        EXPECT_EQ(api.live.requests()[0].query, "page=1&limit=100&sorting=-created_at");
        expectOnlyReads(api.live, "api.polar.sh");
    }
}

// Without a token the cursor is handed back untouched. An absent one stays absent and is not
// replaced by the hour-old default, so no time is skipped before a key is set.
TEST(PolarPoll, NoKeyMakesNoRequest) {
    PolarAPI api;
    const PollResult poll = waitForTask(api.adapter().pollSales("42", {}));
    EXPECT_TRUE(poll.drafts.isEmpty());
    EXPECT_EQ(poll.cursor, "42");
    EXPECT_EQ(waitForTask(api.adapter().pollSales(std::nullopt, {})).cursor, std::nullopt);
    EXPECT_TRUE(waitForTask(api.adapter().backfillSales(at(0), {})).isEmpty());
    EXPECT_TRUE(api.live.requests().isEmpty());
}

TEST(PolarPoll, StopsAtTheFirstKnownOrder) {
    const qint64 cursor = 1767000000;
    PolarAPI api;
    nlohmann::json items = nlohmann::json::array();
    items.push_back(order("new", cursor + 1));
    // An order dated exactly at the cursor counts as known. It ends the reading, so only one
    // request is made although the page announces 10.
    items.push_back(order("at-cursor", cursor));
    items.push_back(order("older", cursor - 5));
    api.live.respondJSON(pageKey(1), page(items, 10));
    const PollResult result = waitForTask(api.adapter().pollSales(QString::number(cursor), credentials));
    EXPECT_EQ(ids(result.drafts), QStringList{"order:new"});
    EXPECT_EQ(result.cursor, QString::number(cursor + 1));
    EXPECT_EQ(api.live.requests().size(), 1);
}

// A long outage: every order since the cursor is read, however many pages that takes.
TEST(PolarPoll, PagesBackToTheCursor) {
    const qint64 cursor = 1767000000;
    PolarAPI api;
    // Page p runs from cursor + 1000 - 100p down over 100 seconds: page 1 covers cursor + 900 to
    // cursor + 801, page 4 covers cursor + 600 to cursor + 501. All of them are newer than the
    // cursor, so reading must go on.
    for (int p = 1; p <= 4; ++p)
        api.live.respondJSON(pageKey(p),
                             page(orders("p" + std::to_string(p) + "-", 100, cursor + 1000 - 100 * p), 9));
    // Two more new orders come before the known one, which gives 4 * 100 + 2 = 402 drafts. Reading
    // ends here on page 5 of 9.
    nlohmann::json last = orders("p5-", 2, cursor + 2);
    last.push_back(order("known", cursor));
    api.live.respondJSON(pageKey(5), page(last, 9));

    const PollResult result = waitForTask(api.adapter().pollSales(QString::number(cursor), credentials));
    EXPECT_EQ(result.drafts.size(), 402);
    EXPECT_EQ(result.drafts.first().providerEventID, "order:p1-0");
    EXPECT_EQ(result.drafts.last().providerEventID, "order:p5-1");
    // The next cursor is the date of the newest order, the first one on page 1.
    EXPECT_EQ(result.cursor, QString::number(cursor + 900));
    ASSERT_EQ(api.live.requests().size(), 5);
    EXPECT_EQ(api.live.requests()[4].query, "page=5&limit=100&sorting=-created_at");
    expectOnlyReads(api.live, "api.polar.sh");
}

TEST(PolarPoll, PageLimits) {
    // With 10 pages the last page ends the run, and with 80 the adapter's own limit does, so both
    // limits must stay below 80 for the capped rows to mean anything.
    const struct {
        const char* name;
        bool backfill;
        qint64 maxPage;
        qsizetype requests;
    } cases[] = {
        {"poll, last page first", false, 10, 10},
        {"poll, capped", false, 80, PolarAdapter::pollPageLimit},
        {"backfill, last page first", true, 10, 10},
        {"backfill, capped", true, 80, PolarAdapter::backfillPageLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolarAPI api;
        // Every page answers with the same fresh orders.
        api.live.respondJSON("/v1/orders/", page(orders("o", 2, nowSeconds), c.maxPage));
        // The orders are dated nowSeconds and one second earlier, newer than the start of either
        // run, so no date can end the paging.
        if (c.backfill)
            waitForTask(api.adapter().backfillSales(at(nowSeconds - 86400), credentials));
        else
            waitForTask(api.adapter().pollSales(std::nullopt, credentials));
        EXPECT_EQ(api.live.requests().size(), c.requests);
        expectOnlyReads(api.live, "api.polar.sh");
    }
}

// An order without a readable date is still a sale, but the cursor moves only as far as dates read.
TEST(PolarPoll, CursorComesOnlyFromDatesRead) {
    const qint64 cursor = 1767000000;
    PolarAPI api;
    nlohmann::json items = nlohmann::json::array();
    items.push_back(order("undated", std::nullopt));
    items.push_back(order("garbled", std::nullopt));
    items[1]["created_at"] = "yesterday";
    items.push_back(order("dated", cursor + 60));
    // This is the newest order, but it is unpaid: it gives no draft and leaves the cursor at +60.
    // Since +120 is still ahead of that cursor, a later poll can pick the order up once it is
    // paid.
    items.push_back(order("unpaid", cursor + 120));
    items[3]["status"] = "pending";
    api.live.respondJSON(pageKey(1), page(items, 1));

    const PollResult result = waitForTask(api.adapter().pollSales(QString::number(cursor), credentials));
    EXPECT_EQ(ids(result.drafts), (QStringList{"order:undated", "order:garbled", "order:dated"}));
    // An order whose date is absent or unreadable is dated by the clock, milliseconds included.
    EXPECT_EQ(result.drafts[0].occurredAt, at(nowSeconds, 750));
    EXPECT_EQ(result.cursor, QString::number(cursor + 60));
}

TEST(PolarPoll, SwitchesToTheSandboxOnceOnALive401) {
    PolarAPI api;
    // The refused page 1 is asked for again on the sandbox, and page 2 then goes there directly,
    // so a run costs one live and two sandbox requests.
    api.live.respondJSON(pageKey(1), R"({"error":"invalid_token"})", 401);
    api.sandbox.respondJSON(pageKey(1), page(orders("s", 1, nowSeconds), 2));
    api.sandbox.respondJSON(pageKey(2), page(orders("t", 1, nowSeconds - 1), 2));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const PollResult result = waitForTask(api.adapter().pollSales(std::nullopt, credentials));
        EXPECT_EQ(ids(result.drafts), (QStringList{"order:s0", "order:t0"}));
        for (const SaleEventDraft& draft : result.drafts)
            EXPECT_EQ(draft.environment, SaleEnvironment::sandbox);
        // Each run begins on the live address again.
        EXPECT_EQ(api.live.requests().size(), round);
        EXPECT_EQ(api.sandbox.requests().size(), 2 * round);
    }
    expectOnlyReads(api.live, "api.polar.sh");
    expectOnlyReads(api.sandbox, sandboxHost);
}

TEST(PolarPoll, FailedPagesFailTheRun) {
    // "é" takes two bytes in UTF-8, the 300th and 301st here. Cutting at 300 bytes splits it, and
    // the half left over decodes to the replacement character.
    const QByteArray longBody = QByteArray(299, 'x') + "é" + QByteArray(100, 'y');
    const struct {
        const char* name;
        // A page left unset has no scripted answer, because the run should end before asking for
        // it.
        std::optional<FakeProviderAPI::Response> livePage1, livePage2, sandboxPage1;
        int status;
        QString body;
    } cases[] = {
        {"401 from the sandbox too", FakeProviderAPI::Response{401, "no", {}}, std::nullopt,
         FakeProviderAPI::Response{401, "still no", {}}, 401, "still no"},
        {"401 on a later page does not switch",
         FakeProviderAPI::Response{200, page(orders("a", 1, nowSeconds), 3), {}},
         FakeProviderAPI::Response{401, "later", {}}, std::nullopt, 401, "later"},
        {"server error, body cut at 300 bytes", FakeProviderAPI::Response{500, longBody, {}}, std::nullopt,
         std::nullopt, 500, QString(299, u'x') + QChar::ReplacementCharacter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolarAPI api;
        if (c.livePage1)
            api.live.respond(pageKey(1), *c.livePage1);
        if (c.livePage2)
            api.live.respond(pageKey(2), *c.livePage2);
        if (c.sandboxPage1)
            api.sandbox.respond(pageKey(1), *c.sandboxPage1);
        try {
            waitForTask(api.adapter().pollSales(std::nullopt, credentials));
            ADD_FAILURE() << "no error";
        } catch (const ProviderHTTPError& error) {
            // When both hosts refuse, the error carries the sandbox's answer. A failure on page 2
            // throws as well, so the orders already read from page 1 are not returned as a partial
            // result.
            EXPECT_EQ(error.statusCode(), c.status);
            EXPECT_EQ(error.body(), c.body);
        }
        EXPECT_TRUE(api.sandbox.requests().size() <= 1);
    }

    PolarAPI api;
    // Status 200 with a body that does not parse is a ProviderError, not a ProviderHTTPError.
    api.live.respond(pageKey(1), {200, "<html>", {}});
    try {
        waitForTask(api.adapter().backfillSales(at(0), credentials));
        ADD_FAILURE() << "no error";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
    }
}

TEST(PolarAudit, Verdicts) {
    const QString forbidden =
        u"This token can't read orders. Give it orders:read (and the other read scopes listed)."_qs;
    const struct {
        const char* name;
        std::optional<QString> key;
        // An empty status means no answer is scripted, as that host should not be asked. A 200 or
        // 403 from live settles the verdict there, while a 401 or 500 leads to one try on the
        // sandbox.
        std::optional<int> liveStatus, sandboxStatus;
        KeyAudit verdict;
        // Keys that are absent, blank or of the wrong form are rejected before anything is sent,
        // so both counts are 0.
        qsizetype liveRequests, sandboxRequests;
    } cases[] = {
        {"no key",
         std::nullopt,
         {},
         {},
         KeyAudit::rejected("Paste an Organization Access Token first."),
         0,
         0},
        {"blank key", " \n", {}, {}, KeyAudit::rejected("Paste an Organization Access Token first."), 0, 0},
        {"wrong form",
         "sk_live_abc",
         {},
         {},
         KeyAudit::rejected(u"That doesn't look like an Organization Access Token (polar_oat_…)."_qs),
         0,
         0},
        {"live accepts", " " + token + "\n", 200, {}, KeyAudit::restrictedUnverified(), 1, 0},
        {"live forbids", token, 403, {}, KeyAudit::rejected(forbidden), 1, 0},
        {"sandbox accepts", token, 401, 200, KeyAudit::restrictedUnverified(), 1, 1},
        {"sandbox forbids", token, 401, 403, KeyAudit::rejected(forbidden), 1, 1},
        {"both refuse", token, 401, 401,
         KeyAudit::rejected("Polar didn't accept this token. Check it hasn't expired."), 1, 1},
        {"both fail", token, 500, 500,
         KeyAudit::rejected("Polar returned HTTP 500 while checking the token."), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolarAPI api;
        // The body is an empty object without any orders, and an accepted key still passes, so the
        // verdict rests on the status.
        if (c.liveStatus)
            api.live.respondJSON(pageKey(1, 1), "{}", *c.liveStatus);
        if (c.sandboxStatus)
            api.sandbox.respondJSON(pageKey(1, 1), "{}", *c.sandboxStatus);
        EXPECT_EQ(waitForTask(api.adapter().audit({c.key, {}})), c.verdict);
        EXPECT_EQ(api.live.requests().size(), c.liveRequests);
        EXPECT_EQ(api.sandbox.requests().size(), c.sandboxRequests);
        // Compares with the bare token, which proves that the blanks around the pasted key were
        // trimmed before sending.
        expectOnlyReads(api.live, "api.polar.sh");
        expectOnlyReads(api.sandbox, sandboxHost);
    }
}

} // namespace
