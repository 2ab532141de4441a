/*
 * Runs the adapter's polling, list fetching, backfill and key audit against a fake HTTP API and
 * checks both the results and the requests that were sent. A test first fills the fake with a
 * list, which it serves in pages, or with one fixed answer per path; then adapterFor() connects an
 * adapter to it, waitForTask() waits for the outcome, and the fake's request log is compared. The
 * log keeps growing over the life of a fake, so cases that count requests mostly create their own.
 */
#include "providers/stripe/stripeadapter.h"

#include "providers/http/networkerror.h"
#include "providers/http/providerhttperror.h"
#include "providers/providererror.h"
#include "support/drafttexts.h"
#include "support/fakestripeapi.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr qint64 nowSeconds = 1767225600;
const QString key = QStringLiteral("rk_test_51abc");
const ProviderCredentials credentials{key, {}};

QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Talks to the fake while believing it talks to Stripe's real address.
StripeAdapter adapterFor(const FakeProviderAPI& api) {
    // The transport takes the fake's base URL here, so the fake has to exist first and stay alive
    // while answers are expected. Stripe's own host name still reaches the fake in
    // X-Forwarded-Host, where expectOnlyAuthorizedGets() checks it.
    return StripeAdapter(ReadOnlyHTTPClient({}, std::make_shared<LoopbackTransport>(api.baseURL())),
                         [] { return at(nowSeconds + 0.75); });
}

using Items = std::vector<std::pair<QString, QString>>;

Items queryOf(const FakeProviderAPI::Request& request) {
    Items items;
    const QList<QueryItem> parsed = parseQueryItems(request.query).value();
    for (const QueryItem& item : parsed)
        items.emplace_back(item.name, item.value.value_or("<none>"));
    return items;
}

QString queryValueOf(const FakeProviderAPI::Request& request, const QString& name) {
    for (const auto& [itemName, value] : queryOf(request)) {
        if (itemName == name)
            return value;
    }
    return "<absent>";
}

// Every request a Stripe operation made was a read to Stripe's host with the bearer key.
void expectOnlyAuthorizedGets(const FakeProviderAPI& api, const QString& sentKey = key) {
    // An empty request log passes this loop, so callers also check the number of requests.
    for (const FakeProviderAPI::Request& request : api.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("X-Forwarded-Host"), "api.stripe.com");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + sentKey.toUtf8());
        EXPECT_TRUE(request.body.isEmpty());
    }
}

nlohmann::json disputeEvent(const std::string& id, qint64 created) {
    return {{"id", id},
            {"type", "charge.dispute.created"},
            {"created", created},
            {"data", {{"object", {{"id", "dp_" + id}, {"amount", 100}, {"currency", "usd"}}}}}};
}

// Newest first, as Stripe lists them.
nlohmann::json disputes(int count, qint64 newest) {
    // Event i is created i seconds before newest: evt_0 is the latest and the last one the oldest.
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        events.push_back(disputeEvent("evt_" + std::to_string(i), newest - i));
    return events;
}

const Items eventTypes{
    {"types[]", "checkout.session.completed"},   {"types[]", "invoice.paid"},
    {"types[]", "payment_intent.succeeded"},     {"types[]", "charge.refunded"},
    {"types[]", "charge.dispute.created"},       {"types[]", "customer.subscription.created"},
    {"types[]", "customer.subscription.deleted"}};

TEST(StripePoll, FirstPollLooksBackAnHour) {
    FakeStripeAPI api;
    api.setList("/v1/events", nlohmann::json::array());
    const PollResult result = waitForTask(adapterFor(api).pollSales(std::nullopt, credentials));

    const QString start = QString::number(nowSeconds - 3600);
    EXPECT_TRUE(result.drafts.isEmpty());
    // With no events the cursor is still set, to the start of the hour asked for, so the next poll
    // goes on from there.
    EXPECT_EQ(result.cursor, start);
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests()[0].path, "/v1/events");
    Items expected{{"limit", "100"}, {"created[gt]", start}};
    expected.insert(expected.end(), eventTypes.begin(), eventTypes.end());
    EXPECT_EQ(queryOf(api.requests()[0]), expected);
    expectOnlyAuthorizedGets(api);
}

TEST(StripePoll, CursorReading) {
    const QString fallback = QString::number(nowSeconds - 3600);
    // A cursor counts only if the whole text is an integer that fits 64 bits. Empty or other text,
    // a leading space, a fraction and the 20-digit number, which is beyond the signed maximum of
    // about 9.2e18, fall back to one hour before now. Signs are accepted: "+1700000000" is sent
    // without its plus, and -5 goes out unchanged.
    const struct {
        std::optional<QString> cursor;
        QString createdAfter;
    } cases[] = {
        {std::nullopt, fallback},
        {"", fallback},
        {"abc", fallback},
        {" 1700", fallback},
        {"17.5", fallback},
        {"99999999999999999999", fallback},
        {"+1700000000", "1700000000"},
        {"1700000000", "1700000000"},
        {"-5", "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor.value_or("<none>").toStdString());
        FakeStripeAPI api;
        api.setList("/v1/events", nlohmann::json::array());
        const PollResult result = waitForTask(adapterFor(api).pollSales(c.cursor, credentials));
        ASSERT_EQ(api.requests().size(), 1);
        EXPECT_EQ(queryValueOf(api.requests()[0], "created[gt]"), c.createdAfter);
        // With nothing newer found, the cursor comes back in the form it was sent, not as it was
        // stored.
        EXPECT_EQ(result.cursor, c.createdAfter);
    }
}

TEST(StripePoll, CursorMovesToTheNewestEventAndBadEventsAreSkipped) {
    const qint64 start = 1767000000;
    FakeStripeAPI api;
    nlohmann::json events = nlohmann::json::array();
    events.push_back(disputeEvent("evt_a", start + 100));
    // Without a type this event cannot be parsed; the poll leaves it out and keeps the events
    // around it.
    events.push_back({{"id", "evt_untyped"}, {"created", start + 90}});
    events.push_back(disputeEvent("evt_b", start + 50));
    nlohmann::json undated = disputeEvent("evt_c", 0);
    undated.erase("created");
    events.push_back(undated);
    api.setList("/v1/events", events);

    const PollResult result = waitForTask(adapterFor(api).pollSales(QString::number(start), credentials));
    // The cursor is the newest created value found in the events, start + 100. evt_c has none, and
    // although its draft is dated by the clock, that later time must not move the cursor, or
    // events created in between would never be asked for.
    EXPECT_EQ(result.cursor, QString::number(start + 100));
    QStringList ids;
    for (const SaleEventDraft& draft : result.drafts)
        ids.append(draft.providerEventID);
    EXPECT_EQ(ids, (QStringList{"evt_a", "evt_b", "evt_c"}));
    EXPECT_EQ(result.drafts[2].occurredAt, at(nowSeconds + 0.75));
}

// After an outage the events since the cursor span pages; all are read before the cursor moves on.
TEST(StripePoll, PagesBackToTheCursor) {
    const qint64 cursor = 1767000000;
    FakeStripeAPI api;
    // The 250 events run from cursor + 250 down to cursor + 1, and the five older ones start
    // exactly at cursor. created[gt] excludes an event at the cursor itself, so 250 drafts remain,
    // read as pages of 100, 100 and 50.
    nlohmann::json events = disputes(250, cursor + 250);
    for (const nlohmann::json& older : disputes(5, cursor))
        events.push_back(older);
    api.setList("/v1/events", events);

    const PollResult result = waitForTask(adapterFor(api).pollSales(QString::number(cursor), credentials));
    EXPECT_EQ(result.drafts.size(), 250);
    EXPECT_EQ(result.drafts.last().providerEventID, "evt_249");
    EXPECT_EQ(result.cursor, QString::number(cursor + 250));
    ASSERT_EQ(api.requests().size(), 3);
    EXPECT_EQ(queryValueOf(api.requests()[0], "starting_after"), "<absent>");
    EXPECT_EQ(queryValueOf(api.requests()[1], "starting_after"), "evt_99");
    EXPECT_EQ(queryValueOf(api.requests()[2], "starting_after"), "evt_199");
    // A following page repeats the whole first query and adds starting_after, so the filters hold
    // on each page.
    Items second = queryOf(api.requests()[1]);
    EXPECT_EQ(second.back(), (std::pair<QString, QString>{"starting_after", "evt_99"}));
    second.pop_back();
    EXPECT_EQ(second, queryOf(api.requests()[0]));
    expectOnlyAuthorizedGets(api);
}

TEST(StripePoll, PagingStopsAtTheCap) {
    FakeStripeAPI api;
    // An API that always claims more: the same page again and again.
    api.respondJSON("/v1/events",
                    QByteArray::fromStdString(
                        nlohmann::json{{"data", disputes(2, nowSeconds)}, {"has_more", true}}.dump()));
    const PollResult result = waitForTask(adapterFor(api).pollSales(std::nullopt, credentials));
    // Reaching the cap is not an error: the poll ends normally and returns the newest time it has
    // seen.
    EXPECT_EQ(api.requests().size(), StripeAdapter::pollPageLimit);
    EXPECT_EQ(result.cursor, QString::number(nowSeconds));
}

TEST(StripePoll, FailuresKeepTheStoredCursor) {
    FakeStripeAPI api;
    api.respond("/v1/events", {200, "<html>", {}});
    // A failed poll throws instead of returning a PollResult, so there is no new cursor to store.
    // try and catch are used because the error's content is compared; ADD_FAILURE reports a poll
    // that did not throw. An answer of 200 that is not JSON is a malformed payload, while a 401
    // becomes an HTTP error with status and body.
    try {
        waitForTask(adapterFor(api).pollSales("1700000000", credentials));
        ADD_FAILURE() << "no error";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
    }

    // In UTF-8 the é takes two bytes, numbers 300 and 301, so a cut after 300 bytes splits it.
    // What is left is 299 letters and one replacement character.
    const QByteArray longBody = QByteArray(299, 'x') + "é" + QByteArray(100, 'y');
    api.respond("/v1/events", {401, longBody, {}});
    try {
        waitForTask(adapterFor(api).pollSales("1700000000", credentials));
        ADD_FAILURE() << "no error";
    } catch (const ProviderHTTPError& error) {
        EXPECT_EQ(error.statusCode(), 401);
        // The first 300 bytes, the cut character replaced.
        EXPECT_EQ(error.body(), QString(299, u'x') + QChar::ReplacementCharacter);
    }
}

TEST(StripePoll, WithoutAKeyNothingIsAsked) {
    FakeStripeAPI api;
    const PollResult result = waitForTask(adapterFor(api).pollSales("123", ProviderCredentials{}));
    EXPECT_TRUE(result.drafts.isEmpty());
    // The cursor is handed back as it came, so a poll without a key loses no position.
    EXPECT_EQ(result.cursor, "123");
    EXPECT_TRUE(waitForTask(adapterFor(api).backfillSales(at(0), ProviderCredentials{})).isEmpty());
    EXPECT_TRUE(api.requests().isEmpty());
}

TEST(StripeFetchList, PageRules) {
    // Another page is fetched only if has_more is the boolean true, the page holds objects and the
    // last one has a text id to continue from. The last case meets all three and stops at the
    // limit of 3 passed below.
    const struct {
        const char* name;
        nlohmann::json page;
        int requests;
    } cases[] = {
        {"has_more with an empty page", {{"data", nlohmann::json::array()}, {"has_more", true}}, 1},
        {"has_more as text", {{"data", disputes(1, 5)}, {"has_more", "true"}}, 1},
        {"last object without a text id",
         {{"data", nlohmann::json::array({{{"id", 7}}})}, {"has_more", true}},
         1},
        {"always more", {{"data", disputes(1, 5)}, {"has_more", true}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStripeAPI api;
        // The same page answers every request, so the number of requests shows where fetchList
        // stopped.
        api.respondJSON("/v1/things", QByteArray::fromStdString(c.page.dump()));
        waitForTask(adapterFor(api).fetchList("v1/things", {}, 3, key));
        EXPECT_EQ(api.requests().size(), c.requests);
    }
    FakeStripeAPI api;
    // A page limit of 0 gives an empty list without a request.
    EXPECT_TRUE(waitForTask(adapterFor(api).fetchList("v1/things", {}, 0, key)).isEmpty());
    EXPECT_TRUE(api.requests().isEmpty());
}

// An id read from an answer travels as one value, however it is spelled.
TEST(StripeFetchList, StartingAfterIsEncoded) {
    FakeProviderAPI api;
    // Pasted in unencoded, this id would add a second limit item and lose "#x" as a fragment. The
    // query has to carry it whole, after the caller's items and the limit.
    api.respondJSON("/v1/things", R"({"data":[{"id":"a&limit=1#x"}],"has_more":true})");
    waitForTask(adapterFor(api).fetchList("v1/things", {{"status", "paid"}}, 2, key));
    ASSERT_EQ(api.requests().size(), 2);
    EXPECT_EQ(queryOf(api.requests()[1]),
              (Items{{"status", "paid"}, {"limit", "100"}, {"starting_after", "a&limit=1#x"}}));
}

nlohmann::json invoice(const std::string& id, const std::string& reason, qint64 created) {
    return {{"id", id},           {"amount_paid", 900}, {"currency", "usd"}, {"billing_reason", reason},
            {"created", created}, {"livemode", true}};
}

TEST(StripeBackfill, InvoicesThenChargesWithWebhookKeys) {
    const qint64 since = 1759449600;
    FakeStripeAPI api;
    // 121 invoices make two pages: in_0 to in_99, then the other 20 and the anonymous one. That
    // one has to stay last, since paging cannot continue from an object without an id.
    nlohmann::json invoices = nlohmann::json::array();
    for (int i = 0; i < 120; ++i)
        invoices.push_back(invoice("in_" + std::to_string(i), "subscription_cycle", since + 1000 - i));
    nlohmann::json anonymous = invoice("", "manual", since + 10);
    anonymous.erase("id");
    anonymous.erase("livemode");
    invoices.push_back(anonymous);
    api.setList("/v1/invoices", invoices);
    // Four charges give three drafts. ch_plain is a purchase under its payment intent's key, and
    // ch_bare, without one, uses its own id. ch_inv belongs to an invoice, so its 900 is not
    // counted again, but its refund of 500 is. ch_failed gives nothing.
    api.setList("/v1/charges", nlohmann::json::array({
                                   {{"id", "ch_plain"},
                                    {"status", "succeeded"},
                                    {"amount", 500},
                                    {"currency", "eur"},
                                    {"created", since + 5},
                                    {"livemode", false},
                                    {"payment_intent", {{"id", "pi_7"}}},
                                    {"billing_details", {{"address", {{"country", "nl"}}}}},
                                    {"description", "Lifetime"}},
                                   {{"id", "ch_inv"},
                                    {"status", "succeeded"},
                                    {"amount", 900},
                                    {"currency", "usd"},
                                    {"created", since + 4},
                                    {"invoice", "in_3"},
                                    {"amount_refunded", 500}},
                                   {{"id", "ch_bare"},
                                    {"status", "succeeded"},
                                    {"amount", 300},
                                    {"currency", "usd"},
                                    {"created", since + 3}},
                                   {{"id", "ch_failed"},
                                    {"status", "failed"},
                                    {"amount", 300},
                                    {"currency", "usd"},
                                    {"created", since + 2}},
                               }));

    // The extra 999 milliseconds are dropped in the request, which asks for created[gte] at the
    // whole second, so sales from the start of that second are included.
    const QList<SaleEventDraft> drafts =
        waitForTask(adapterFor(api).backfillSales(at(since).addMSecs(999), credentials));
    ASSERT_EQ(drafts.size(), 121 + 3);
    // Listed objects come without an event, so the event id is "bf_" plus the object's id. The
    // dedupe key has the form a webhook event gives, in:in_0, so a sale that arrives both ways can
    // be matched.
    EXPECT_EQ(drafts[0].providerEventID, "bf_in_0");
    EXPECT_EQ(drafts[0].kind, SaleKind::renewal);
    EXPECT_EQ(drafts[0].dedupeKey, "in:in_0");
    EXPECT_EQ(drafts[0].occurredAt, at(since + 1000));
    EXPECT_EQ(drafts[120].kind, SaleKind::purchase);
    EXPECT_TRUE(drafts[120].providerEventID.startsWith("bf_"));
    EXPECT_EQ(drafts[120].environment, SaleEnvironment::production);

    const auto fromCharge = [&](QString id, SaleKind kind, qint64 amount, qint64 offset, QString key) {
        SaleEventDraft draft;
        draft.providerEventID = std::move(id);
        draft.kind = kind;
        draft.amountMinor = amount;
        draft.currency = "USD";
        draft.occurredAt = at(since + offset);
        draft.dedupeKey = std::move(key);
        return draft;
    };
    SaleEventDraft plain = fromCharge("bf_ch_plain", SaleKind::purchase, 500, 5, "pi:pi_7");
    plain.currency = "EUR";
    plain.country = "NL";
    plain.productName = "Lifetime";
    plain.environment = SaleEnvironment::test;
    // The refund is dated by the charge's creation, since + 4, and its key ends in the refunded
    // total, as for charge.refunded events.
    const SaleEventDraft refund = fromCharge("bf_re_ch_inv", SaleKind::refund, 500, 4, "chre:ch_inv:500");
    const SaleEventDraft bare = fromCharge("bf_ch_bare", SaleKind::purchase, 300, 3, "ch:ch_bare");
    EXPECT_EQ(draftTexts(drafts.mid(121)), draftTexts({plain, refund, bare}));

    ASSERT_EQ(api.requests().size(), 3);
    const QString s = QString::number(since);
    EXPECT_EQ(api.requests()[0].path, "/v1/invoices");
    EXPECT_EQ(queryOf(api.requests()[0]), (Items{{"status", "paid"}, {"created[gte]", s}, {"limit", "100"}}));
    EXPECT_EQ(
        queryOf(api.requests()[1]),
        (Items{{"status", "paid"}, {"created[gte]", s}, {"limit", "100"}, {"starting_after", "in_99"}}));
    EXPECT_EQ(api.requests()[2].path, "/v1/charges");
    EXPECT_EQ(queryOf(api.requests()[2]), (Items{{"created[gte]", s}, {"limit", "100"}}));
    expectOnlyAuthorizedGets(api);
}

// An invoice without an id is named by its content, so a second backfill gives the same sale.
TEST(StripeBackfill, InvoiceWithoutIdKeepsOneIdentity) {
    FakeStripeAPI api;
    nlohmann::json anonymous = invoice("", "manual", 1759449700);
    anonymous.erase("id");
    // The two invoices differ only in the amount, 900 and 901. Their names have to differ as well,
    // or two sales would pass for one.
    nlohmann::json other = anonymous;
    other["amount_paid"] = 901;
    api.setList("/v1/invoices", nlohmann::json::array({anonymous, other}));
    api.setList("/v1/charges", nlohmann::json::array());
    const StripeAdapter adapter = adapterFor(api);
    const QList<SaleEventDraft> first = waitForTask(adapter.backfillSales(at(1759449600), credentials));
    const QList<SaleEventDraft> second = waitForTask(adapter.backfillSales(at(1759449600), credentials));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(draftTexts(first), draftTexts(second));
    EXPECT_NE(first[0].providerEventID, first[1].providerEventID);
    // Three characters for "bf_" and 64 for the name made from the content.
    EXPECT_EQ(first[0].providerEventID.size(), 3 + 64);
}

TEST(StripeBackfill, PageCapAndFailures) {
    FakeStripeAPI api;
    api.respondJSON("/v1/invoices",
                    QByteArray::fromStdString(
                        nlohmann::json{{"data", {invoice("in_1", "manual", 1)}}, {"has_more", true}}.dump()));
    api.respondJSON("/v1/charges", R"({"data":[],"has_more":false})");
    // Each page holds one invoice, so the number of drafts equals the number of pages read;
    // repeats are not merged. The one extra request shows that the charges are still read after
    // the invoices reach their cap.
    EXPECT_EQ(waitForTask(adapterFor(api).backfillSales(at(0), credentials)).size(),
              StripeAdapter::backfillPageLimit);
    EXPECT_EQ(api.requests().size(), StripeAdapter::backfillPageLimit + 1);

    // A failing list fails the whole backfill, and the charges wait for the invoices.
    FakeStripeAPI failing;
    failing.respond("/v1/invoices", {500, "oops", {}});
    EXPECT_THROW(waitForTask(adapterFor(failing).backfillSales(at(0), credentials)), ProviderHTTPError);
    EXPECT_EQ(failing.requests().size(), 1);
    // The new answer lets the invoices succeed, so this time the failure comes from the charges.
    // The invoices already read are not returned.
    failing.respondJSON("/v1/invoices", R"({"data":[],"has_more":false})");
    failing.respond("/v1/charges", {200, "not json", {}});
    EXPECT_THROW(waitForTask(adapterFor(failing).backfillSales(at(0), credentials)), ProviderError);
}

TEST(StripeAudit, VerdictsPerKeyAndStatus) {
    const QString restricted = "rk_live_51Habc";
    // Keys are first judged by their prefix, after surrounding white space is removed. Only rk_
    // keys lead to a request; in the other rows asks is false and the status plays no part. Even
    // an accepted key is just restrictedUnverified, as reading one event does not show what else
    // it may do.
    const struct {
        const char* name;
        std::optional<QString> key;
        int status;
        KeyAudit verdict;
        bool asks;
    } cases[] = {
        {"no key", std::nullopt, 200, KeyAudit::rejected(u"Paste a restricted key (rk_live_…)."_qs), false},
        {"blank key", " \n", 200, KeyAudit::rejected(u"Paste a restricted key (rk_live_…)."_qs), false},
        {"secret key", "sk_live_51Habc", 200,
         KeyAudit::rejected("Secret keys can write to your account; create a Restricted key instead."),
         false},
        {"publishable key", "pk_test_51Habc", 200,
         KeyAudit::rejected(
             u"That's a publishable key. Create a Restricted key (rk_…) with read permissions."_qs),
         false},
        {"webhook secret", "whsec_abc", 200,
         KeyAudit::rejected(u"That doesn't look like a Stripe restricted key (rk_…)."_qs), false},
        {"restricted, accepted", " " + restricted + "\n", 200, KeyAudit::restrictedUnverified(), true},
        {"test restricted, accepted", "rk_test_51Habc", 200, KeyAudit::restrictedUnverified(), true},
        {"unknown key", restricted, 401,
         KeyAudit::rejected("Stripe didn't accept this key. Check that you copied the whole key."), true},
        {"no events permission", restricted, 403,
         KeyAudit::rejected(
             "This key can't read Events. Enable Events: Read (and the other read permissions listed)."),
         true},
        {"server trouble", restricted, 500,
         KeyAudit::rejected("Stripe returned HTTP 500 while checking the key."), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStripeAPI api;
        // The body is "{}" in each case, so the verdict can depend only on the key and the status.
        api.respond("/v1/events?limit=1", {c.status, "{}", {}});
        EXPECT_EQ(waitForTask(adapterFor(api).audit(ProviderCredentials{c.key, {}})), c.verdict);
        ASSERT_EQ(api.requests().size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(queryOf(api.requests()[0]), (Items{{"limit", "1"}}));
            expectOnlyAuthorizedGets(api, c.key->trimmed());
        }
    }
}

TEST(StripeAudit, TransportFailurePropagates) {
    // Declared outside the block so that the adapter outlives the fake, whose address then no
    // longer answers. Unlike an HTTP 500, which becomes a rejected verdict, a failed connection
    // says nothing about the key and is thrown as NetworkError.
    std::optional<StripeAdapter> adapter;
    {
        FakeStripeAPI gone;
        adapter.emplace(adapterFor(gone));
    }
    EXPECT_THROW(waitForTask(adapter->audit(ProviderCredentials{"rk_live_x", {}})), NetworkError);
}

} // namespace
