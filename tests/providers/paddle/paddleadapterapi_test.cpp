/*
 * Tests the Paddle adapter's calls to the provider's API: polling, backfilling, following page
 * links and auditing a key. A loopback transport carries the requests to a fake server, which
 * records them and answers by path and query. The tests then compare the recorded requests as well
 * as the drafts, cursor or verdict returned. Polls and backfills both read /transactions in pages,
 * and the poll cursor is a billing time in whole seconds. The audit first checks the key's format,
 * then reads the key object if an id is given, and otherwise probes with a single small read.
 */
#include "providers/paddle/paddleadapter.h"

#include "providers/http/providerhttperror.h"
#include "providers/http/queryitems.h"
#include "providers/providererror.h"
#include "support/fakeproviderapi.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr qint64 nowSeconds = 1767225600; // 2026-01-01T00:00:00Z
const QString liveKey = u"pdl_opbj_zdcxjs_95bxndxx1q6bqt1ub0j9ecjum7_i4WYKZjdaJb7EDsFQ10fC2_MDS"_qs;
// Differs from the live key only in "sdbx" for "live", the part that selects the host and the
// environment.
const QString sandboxKey = u"pdl_sknn_tjspem_83hnolah2b9fjo5qn7n6lelux7_g5REXHehmYj2LNnLS26sL4_UID"_qs;
const ProviderCredentials live{liveKey, {}};

QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// In UTC this format ends in "Z" and has no fraction, so 1767222000 gives "2025-12-31T23:00:00Z".
QString iso(qint64 seconds) {
    return at(seconds).toString(Qt::ISODate);
}

// Talks to the fake while believing it talks to Paddle's real addresses; the clock stands 0.75 s into
// its second.
PaddleAdapter adapterFor(const FakeProviderAPI& api) {
    return PaddleAdapter(ReadOnlyHTTPClient({}, std::make_shared<LoopbackTransport>(api.baseURL())),
                         [] { return at(nowSeconds).addMSecs(750); });
}

using Items = std::vector<std::pair<QString, QString>>;

Items queryOf(const FakeProviderAPI::Request& request) {
    Items items;
    // Kept in a local so that the list outlives the temporary result it is taken from while the
    // loop runs.
    const QList<QueryItem> parsed = parseQueryItems(request.query).value();
    for (const QueryItem& item : parsed)
        items.emplace_back(item.name, item.value.value_or("<none>"));
    return items;
}

// The filter is strict and the order ascending. If reading stops at the page limit, what remains
// is therefore newer than what was read, and the last billing time is a valid place to resume.
Items firstPageQuery(qint64 billedAfter) {
    return {{"status", "completed"},
            {"billed_at[GT]", iso(billedAfter)},
            {"order_by", "billed_at[ASC]"},
            {"per_page", "100"}};
}

// Every request was a bodiless read to that Paddle host with only the bearer key.
void expectOnlyAuthorizedGets(const FakeProviderAPI& api, const QByteArray& host = "api.paddle.com",
                              const QString& key = liveKey) {
    // With no requests this loop checks nothing, so a test that expects some has to check the
    // count as well. X-Forwarded-Host names the host the adapter asked for, since the connection
    // itself goes to the loopback server.
    for (const FakeProviderAPI::Request& request : api.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("X-Forwarded-Host"), host);
        EXPECT_EQ(request.header("Authorization"), "Bearer " + key.toUtf8());
        EXPECT_TRUE(request.body.isEmpty());
    }
}

// A completed USD transaction with its total as text. Without a billing time the member is left
// out entirely, and an amount of 0 makes a transaction that is read but yields no draft.
nlohmann::json transaction(const std::string& id, std::optional<qint64> billed, qint64 amount = 500) {
    nlohmann::json t = {{"id", id},
                        {"status", "completed"},
                        {"currency_code", "USD"},
                        {"details", {{"totals", {{"grand_total", std::to_string(amount)}}}}}};
    if (billed)
        t["billed_at"] = iso(*billed).toStdString();
    return t;
}

// The default pagination is an empty object, which has no has_more and so makes this the last
// page.
QByteArray page(const nlohmann::json& transactions,
                const nlohmann::json& pagination = nlohmann::json::object()) {
    return QByteArray::fromStdString(
        nlohmann::json{{"data", transactions}, {"meta", {{"pagination", pagination}}}}.dump());
}

nlohmann::json more(const std::string& next) {
    return {{"has_more", true}, {"next", next}};
}

QStringList eventIDs(const QList<SaleEventDraft>& drafts) {
    QStringList ids;
    for (const SaleEventDraft& draft : drafts)
        ids.append(draft.providerEventID);
    return ids;
}

// Without a cursor the poll starts at 1767225600 - 3600 = 1767222000. The clock's extra 0.75 s
// must show up neither in the filter nor in the cursor.
TEST(PaddlePoll, FirstPollLooksBackAnHour) {
    FakeProviderAPI api;
    api.respondJSON("/transactions", page(nlohmann::json::array()));
    const PollResult result = waitForTask(adapterFor(api).pollSales(std::nullopt, live));

    EXPECT_TRUE(result.drafts.isEmpty());
    EXPECT_EQ(result.cursor, QString::number(nowSeconds - 3600));
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests()[0].path, "/transactions");
    EXPECT_EQ(queryOf(api.requests()[0]), firstPageQuery(nowSeconds - 3600));
    expectOnlyAuthorizedGets(api);
}

TEST(PaddlePoll, CursorReading) {
    const qint64 fallback = nowSeconds - 3600;
    // A cursor that is empty, not a number or too large for a time, like "1e300", falls back to an
    // hour ago instead of failing. A fraction is cut off, not rounded: "1767000000.9" reads as
    // 1767000000.
    const struct {
        std::optional<QString> cursor;
        qint64 billedAfter;
    } cases[] = {
        {std::nullopt, fallback},   {"", fallback},
        {"soon", fallback},         {"1e300", fallback},
        {"1767000000", 1767000000}, {"1767000000.9", 1767000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor.value_or("<none>").toStdString());
        FakeProviderAPI api;
        api.respondJSON("/transactions", page(nlohmann::json::array()));
        const PollResult result = waitForTask(adapterFor(api).pollSales(c.cursor, live));
        ASSERT_EQ(api.requests().size(), 1);
        EXPECT_EQ(queryOf(api.requests()[0]), firstPageQuery(c.billedAfter));
        // Nothing read: the start itself, so a first empty poll stores an hour ago.
        EXPECT_EQ(result.cursor, QString::number(c.billedAfter));
    }
}

TEST(PaddlePoll, SandboxKeysAskTheSandbox) {
    // The prefix "pdl_sdbx_" alone picks the sandbox host, whatever follows it, and anything else
    // goes to the live host. The environment on the drafts follows the same choice.
    const struct {
        QString key;
        QByteArray host;
        SaleEnvironment environment;
    } cases[] = {
        {liveKey, "api.paddle.com", SaleEnvironment::production},
        {sandboxKey, "sandbox-api.paddle.com", SaleEnvironment::sandbox},
        {"pdl_sdbx_somethingelse", "sandbox-api.paddle.com", SaleEnvironment::sandbox},
        {"unprefixed", "api.paddle.com", SaleEnvironment::production},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        FakeProviderAPI api;
        api.respondJSON("/transactions",
                        page(nlohmann::json::array({transaction("txn_1", nowSeconds - 60)})));
        const PollResult result = waitForTask(adapterFor(api).pollSales(std::nullopt, {c.key, {}}));
        ASSERT_EQ(result.drafts.size(), 1);
        EXPECT_EQ(result.drafts[0].environment, c.environment);
        expectOnlyAuthorizedGets(api, c.host, c.key);
    }
}

// An undated transaction is dated now; only billing times actually read may move the cursor, or the
// pages beyond the cap would never be read.
TEST(PaddlePoll, CursorComesFromBillingTimesRead) {
    // 2025-12-29T09:20:00Z, some 63 hours before the clock, so a cursor taken from the clock by
    // mistake would be plainly different.
    const qint64 start = 1767000000;
    FakeProviderAPI api;
    nlohmann::json first =
        nlohmann::json::array({transaction("txn_1", start + 10), transaction("txn_undated", std::nullopt),
                               transaction("txn_2", start + 20)});
    // Replaced by hand because iso writes whole seconds only.
    first[2]["billed_at"] = "2025-12-29T09:20:20.900Z"; // start + 20.9 s
    api.respondJSON("/transactions", page(first, more("https://api.paddle.com/transactions?after=txn_2")));
    api.respondJSON("/transactions?after=txn_2",
                    page(nlohmann::json::array({transaction("txn_free", start + 30, 0)})));

    const PollResult result = waitForTask(adapterFor(api).pollSales(QString::number(start), live));
    EXPECT_EQ(eventIDs(result.drafts), (QStringList{"txn_1", "txn_undated", "txn_2"}));
    // The undated transaction carries the full clock time, including the 0.75 s, although the
    // cursor ignores it.
    EXPECT_EQ(result.drafts[1].occurredAt, at(nowSeconds).addMSecs(750));
    // The free transaction was read too, so the next poll need not read it again.
    EXPECT_EQ(result.cursor, QString::number(start + 30));

    // With no billing time read at all, the cursor stays where it was, and the transaction is
    // still reported.
    FakeProviderAPI undatedOnly;
    undatedOnly.respondJSON("/transactions",
                            page(nlohmann::json::array({transaction("txn_u", std::nullopt)})));
    const PollResult undated = waitForTask(adapterFor(undatedOnly).pollSales(QString::number(start), live));
    EXPECT_EQ(undated.drafts.size(), 1);
    EXPECT_EQ(undated.cursor, QString::number(start));
}

// Pages 0 to 3 are billed at start + 100 to start + 400, page 4 has no date, and page 5 at start +
// 600 must not be requested. The cursor therefore ends at start + 400, and the next poll picks up
// page 5.
TEST(PaddlePoll, CappedPollResumesAfterTheLastPageRead) {
    const qint64 start = 1767000000;
    FakeProviderAPI api;
    // Five pages of one transaction each, the last undated, and more beyond the cap.
    for (int i = 0; i < 6; ++i) {
        // Page i answers to after=p<i> and links to p<i+1>; the first page answers to the plain
        // path instead.
        const std::string id = "p" + std::to_string(i);
        const auto billed = i == 4 ? std::nullopt : std::optional<qint64>(start + 100 * (i + 1));
        api.respondJSON(i == 0 ? "/transactions" : QString::fromStdString("/transactions?after=" + id),
                        page(nlohmann::json::array({transaction("txn_" + id, billed)}),
                             more("https://api.paddle.com/transactions?after=p" + std::to_string(i + 1))));
    }
    const PollResult result = waitForTask(adapterFor(api).pollSales(QString::number(start), live));
    EXPECT_EQ(api.requests().size(), PaddleAdapter::pollPageLimit);
    EXPECT_EQ(result.drafts.size(), 5);
    EXPECT_EQ(result.cursor, QString::number(start + 400));
    expectOnlyAuthorizedGets(api);
}

TEST(PaddleFetch, NextLinkRules) {
    // A next link is followed only if it is an absolute https URL on the same host and default
    // port, has_more is the boolean true and next is text. Each request carries the bearer key, so
    // a link to another place must not be followed. A refused link ends the reading without an
    // error, and the page already read is kept.
    const struct {
        const char* name;
        nlohmann::json pagination;
        int requests;
    } cases[] = {
        {"same host", more("https://api.paddle.com/transactions?after=x"), 3},
        {"another host", more("https://evil.example/transactions?after=x"), 1},
        {"plain http", more("http://api.paddle.com/transactions?after=x"), 1},
        {"another port", more("https://api.paddle.com:8443/transactions?after=x"), 1},
        {"relative link", more("/transactions?after=x"), 1},
        {"not a URL", more("https://api.paddle.com:port/"), 1},
        {"has_more as text",
         {{"has_more", "true"}, {"next", "https://api.paddle.com/transactions?after=x"}},
         1},
        {"has_more false", {{"has_more", false}, {"next", "https://api.paddle.com/transactions?after=x"}}, 1},
        {"next not text", {{"has_more", true}, {"next", 5}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProviderAPI api;
        // The plain path also answers queries that have no response of their own, so an accepted
        // link leads back to this page until the limit of 3 is reached. Repeats are not merged,
        // hence one draft per request.
        api.respondJSON("/transactions",
                        page(nlohmann::json::array({transaction("txn_1", nowSeconds - 5)}), c.pagination));
        const auto read = waitForTask(adapterFor(api).fetchTransactions(at(0), liveKey, 3));
        EXPECT_EQ(api.requests().size(), c.requests);
        EXPECT_EQ(read.drafts.size(), c.requests);
        expectOnlyAuthorizedGets(api);
    }
    // A limit of 0 pages returns nothing and sends nothing, not even the first request.
    FakeProviderAPI api;
    EXPECT_TRUE(waitForTask(adapterFor(api).fetchTransactions(at(0), liveKey, 0)).drafts.isEmpty());
    EXPECT_TRUE(api.requests().isEmpty());
}

// The link's own query is sent unchanged, in its order, and the first page's filters are not added
// again.
TEST(PaddleFetch, FollowsTheNextLinkWhole) {
    FakeProviderAPI api;
    api.respondJSON(
        "/transactions",
        page(nlohmann::json::array({transaction("txn_1", 10)}),
             more("https://api.paddle.com/transactions?after=txn_1&per_page=100&status=completed")));
    api.respondJSON("/transactions?after=txn_1&per_page=100&status=completed",
                    page(nlohmann::json::array({transaction("txn_2", 20), {{"id", "txn_odd"}}})));
    // The second page also holds an entry with nothing but an id. It yields no draft and does not
    // fail the page.
    const auto read = waitForTask(adapterFor(api).fetchTransactions(at(0), liveKey, 50));
    EXPECT_EQ(eventIDs(read.drafts), (QStringList{"txn_1", "txn_2"}));
    ASSERT_EQ(api.requests().size(), 2);
    EXPECT_EQ(api.requests()[1].query, "after=txn_1&per_page=100&status=completed");
}

TEST(PaddleFetch, FailuresDropEveryPage) {
    // The error keeps the first 300 bytes of the body. The "é" takes two bytes in UTF-8, at
    // positions 300 and 301, so the cut splits it and the remaining half decodes to a replacement
    // character.
    const QByteArray longBody = QByteArray(299, 'x') + "é" + QByteArray(100, 'y');
    FakeProviderAPI api;
    api.respondJSON("/transactions", page(nlohmann::json::array({transaction("txn_1", 10)}),
                                          more("https://api.paddle.com/transactions?after=txn_1")));
    api.respond("/transactions?after=txn_1", {500, longBody, {}});
    // The first page was read successfully, yet the poll throws. The caller gets neither its draft
    // nor a new cursor, so the next poll starts from the same place and loses nothing.
    try {
        waitForTask(adapterFor(api).pollSales("5", live));
        ADD_FAILURE() << "no error";
    } catch (const ProviderHTTPError& error) {
        EXPECT_EQ(error.statusCode(), 500);
        EXPECT_EQ(error.body(), QString(299, u'x') + QChar::ReplacementCharacter);
    }

    // Replaces the 500 registered for the same address. A 200 whose body is not JSON fails the
    // whole backfill too, as a malformed payload.
    api.respond("/transactions?after=txn_1", {200, "<html>", {}});
    try {
        waitForTask(adapterFor(api).backfillSales(at(0), live));
        ADD_FAILURE() << "no error";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
    }
}

TEST(PaddleBackfill, ReadsUpToFiftyPagesFromTheStart) {
    // Ninety days back, 90 * 86400 = 7776000 seconds. The start is passed to the filter as given.
    const qint64 since = nowSeconds - 90 * 86400;
    FakeProviderAPI api;
    // An API that always claims more: the same page again and again.
    api.respondJSON("/transactions", page(nlohmann::json::array({transaction("txn_1", since + 1)}),
                                          more("https://api.paddle.com/transactions?after=again")));
    const auto drafts = waitForTask(adapterFor(api).backfillSales(at(since), live));
    // Each page holds one transaction, so drafts and requests both equal the page limit. This
    // bound is what ends the reading when the API never says it is done.
    EXPECT_EQ(drafts.size(), PaddleAdapter::backfillPageLimit);
    EXPECT_EQ(api.requests().size(), PaddleAdapter::backfillPageLimit);
    EXPECT_EQ(queryOf(api.requests()[0]), firstPageQuery(since));
    expectOnlyAuthorizedGets(api);
}

TEST(PaddlePoll, WithoutAKeyNothingIsAsked) {
    FakeProviderAPI api;
    // A missing key is not an error: the cursor comes back unchanged, so polling can go on from
    // there once a key is set.
    const PollResult result = waitForTask(adapterFor(api).pollSales("123", ProviderCredentials{}));
    EXPECT_TRUE(result.drafts.isEmpty());
    EXPECT_EQ(result.cursor, "123");
    EXPECT_TRUE(waitForTask(adapterFor(api).backfillSales(at(0), ProviderCredentials{})).isEmpty());
    EXPECT_TRUE(api.requests().isEmpty());
}

// Expected both when Paddle answers 404 and when an id is refused before a request is made.
const QString keyIDMessage =
    u"No API key with that id. Copy the id (apikey_…) from the key's row in Paddle."_qs;

// Each row also gives a key id, which shows that the format check comes before the key object is
// fetched. The match respects case and needs the "_" after "apikey". It is stricter than the host
// choice, which accepts any "pdl_sdbx_" key for polling.
TEST(PaddleAudit, KeyFormatIsCheckedWithoutARequest) {
    const QString notPaddle = u"That doesn't look like a Paddle Billing API key (pdl_live_apikey_…)."_qs;
    const struct {
        std::optional<QString> key;
        QString reason;
    } cases[] = {
        {std::nullopt, "Paste an API key first."},
        {" \n\t", "Paste an API key first."},
        {"pdl_ntfset_01abc", notPaddle},
        {"pdl_live_apikey", notPaddle},
        {"pdl_sdbx_01abc", notPaddle},
        {"PDL_LIVE_APIKEY_01abc", notPaddle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.value_or("<none>").toStdString());
        FakeProviderAPI api;
        const KeyAudit audit = waitForTask(adapterFor(api).audit({c.key, {{"apiKeyID", "apikey_01"}}}));
        EXPECT_EQ(audit, KeyAudit::rejected(c.reason));
        EXPECT_TRUE(api.requests().isEmpty());
    }
}

TEST(PaddleAudit, KeyObjectPermissions) {
    // Entries that are not text, like the 7, are skipped. One permission without the .read ending
    // rejects the key, and the reason lists just those, in the order received. A missing or null
    // list means the key's reach is unknown. 401 and 404 settle the verdict at once, while 500 and
    // 403 say nothing final about the key, so the read probe decides with a second request.
    const struct {
        const char* name;
        FakeProviderAPI::Response keyObject;
        KeyAudit verdict;
        int requests;
    } cases[] = {
        {"read permissions only",
         {200, R"({"data":{"id":"apikey_01","permissions":["transaction.read",7,"subscription.read"]}})", {}},
         KeyAudit::verifiedReadOnly({"transaction.read", "subscription.read"}),
         1},
        {"one write permission",
         {200,
          R"({"data":{"permissions":["transaction.read","customer.write","price.read","product.write"]}})",
          {}},
         KeyAudit::rejected(
             "This key can change your account (customer.write, product.write). Create a key with "
             "only .read permissions."),
         1},
        {"no permissions member",
         {200, R"({"data":{"id":"apikey_01"}})", {}},
         KeyAudit::fullAccessProviderLimitation(),
         1},
        {"null permissions",
         {200, R"({"data":{"permissions":null}})", {}},
         KeyAudit::fullAccessProviderLimitation(),
         1},
        {"permissions not a list",
         {200, R"({"data":{"permissions":"all"}})", {}},
         KeyAudit::verifiedReadOnly({}),
         1},
        {"key not accepted", {401, "{}", {}}, KeyAudit::rejected("Paddle didn't accept this key."), 1},
        {"no such key id", {404, "{}", {}}, KeyAudit::rejected(keyIDMessage), 1},
        {"server error falls back to the probe", {500, "oops", {}}, KeyAudit::restrictedUnverified(), 2},
        {"forbidden falls back to the probe", {403, "{}", {}}, KeyAudit::restrictedUnverified(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProviderAPI api;
        api.respond("/api-keys/apikey_01", c.keyObject);
        // Registered for each row, though only the fallback rows may use it; the request count
        // tells them apart.
        api.respondJSON("/transactions?per_page=1", page(nlohmann::json::array()));
        // The key is pasted with blanks around it, and the Authorization check below expects it
        // without them.
        const KeyAudit audit =
            waitForTask(adapterFor(api).audit({" " + liveKey + "\n", {{"apiKeyID", "apikey_01"}}}));
        EXPECT_EQ(audit, c.verdict);
        // Has to stop the test on a mismatch, because the lines below index into the list.
        ASSERT_EQ(api.requests().size(), c.requests);
        EXPECT_EQ(api.requests()[0].path, "/api-keys/apikey_01");
        EXPECT_TRUE(api.requests()[0].query.isEmpty());
        if (c.requests == 2)
            EXPECT_EQ(api.requests()[1].path + "?" + api.requests()[1].query, "/transactions?per_page=1");
        expectOnlyAuthorizedGets(api);
    }
}

TEST(PaddleAudit, ReadProbeWithoutAKeyID) {
    // An empty key id counts as none, so the probe is the only request. A 200 proves that reading
    // works but not that writing is barred, hence the unverified verdict. A 403 is final here,
    // unlike on the key object, because the key cannot read the transactions that polling needs.
    const struct {
        int status;
        KeyAudit verdict;
    } cases[] = {
        {200, KeyAudit::restrictedUnverified()},
        {401, KeyAudit::rejected("Paddle didn't accept this key. Check it hasn't expired.")},
        {403, KeyAudit::rejected("This key can't read transactions. Give it transaction.read (and the other "
                                 "read permissions listed).")},
        {429, KeyAudit::rejected("Paddle returned HTTP 429 while checking the key.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        FakeProviderAPI api;
        api.respond("/transactions?per_page=1", {c.status, "{}", {}});
        EXPECT_EQ(waitForTask(adapterFor(api).audit({sandboxKey, {{"apiKeyID", ""}}})), c.verdict);
        ASSERT_EQ(api.requests().size(), 1);
        EXPECT_EQ(api.requests()[0].path + "?" + api.requests()[0].query, "/transactions?per_page=1");
        expectOnlyAuthorizedGets(api, "sandbox-api.paddle.com", sandboxKey);
    }
}

// A 200 that cannot be read as JSON throws instead of giving a verdict, and does not fall back to
// the probe as a 500 does.
TEST(PaddleAudit, UnreadableKeyObjectIsAnError) {
    FakeProviderAPI api;
    api.respond("/api-keys/apikey_01", {200, "<html>", {}});
    try {
        waitForTask(adapterFor(api).audit({liveKey, {{"apiKeyID", "apikey_01"}}}));
        ADD_FAILURE() << "no error";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
    }
}

// The pasted id stays one path segment, whatever it holds.
TEST(PaddleAudit, KeyIDCannotMoveThePath) {
    FakeProviderAPI api;
    // The slashes and the question mark arrive percent-encoded, so the text after "?" stays in the
    // path and the request has no query.
    api.respond("/api-keys/a%2F..%2Ftransactions%3Fper_page=1", {404, "{}", {}});
    EXPECT_EQ(waitForTask(adapterFor(api).audit({liveKey, {{"apiKeyID", "a/../transactions?per_page=1"}}})),
              KeyAudit::rejected(keyIDMessage));
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_TRUE(api.requests()[0].query.isEmpty());

    // Dots are not changed by percent-encoding, and "." or ".." as a whole segment is resolved
    // away in a URL, which would lead to another path. These two ids are therefore refused without
    // a request.
    for (const QString id : {u"."_qs, u".."_qs}) {
        FakeProviderAPI quiet;
        EXPECT_EQ(waitForTask(adapterFor(quiet).audit({liveKey, {{"apiKeyID", id}}})),
                  KeyAudit::rejected(keyIDMessage));
        EXPECT_TRUE(quiet.requests().isEmpty());
    }
}

} // namespace
