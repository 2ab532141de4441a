/*
 * Checks the two entry points that turn a provider kind into behaviour: makeAdapter, which builds
 * the adapter, and runKeyAudit, which judges a pasted key. Both can take an AdapterContext holding
 * the HTTP transport and, optionally, a clock, and the tests use it to supply a loopback server or
 * a fixed time. Asynchronous results are waited for with waitForTask before they are compared.
 * Where a test expects no network use, it looks at the fake's request list afterwards, which must
 * still be empty.
 */
#include "providers/makeadapter.h"

#include "providers/appstore/appstoreadapter.h"
#include "providers/creem/creemadapter.h"
#include "providers/dodopayments/dodopaymentsadapter.h"
#include "providers/googleplay/googleplayadapter.h"
#include "providers/lemonsqueezy/lemonsqueezyadapter.h"
#include "providers/paddle/paddleadapter.h"
#include "providers/polar/polaradapter.h"
#include "providers/providercapabilities.h"
#include "providers/providererror.h"
#include "providers/razorpay/razorpayadapter.h"
#include "providers/revenuecat/revenuecatadapter.h"
#include "providers/runkeyaudit.h"
#include "providers/shopify/shopifyadapter.h"
#include "providers/stripe/stripeadapter.h"
#include "providers/whop/whopadapter.h"
#include "support/fakestripeapi.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// dynamic_cast gives null when the object is of another class, so the result is a plain yes or no.
// The instantiations share one signature, which lets the table in the first test hold them as
// function pointers.
template <typename Adapter> bool isA(const ProviderAdapter* adapter) {
    return dynamic_cast<const Adapter*>(adapter) != nullptr;
}

// Each of the twelve kinds gets its own adapter, and a kind the catalogue says does not poll keeps the
// contract's default: no drafts, the cursor as it was, nothing sent.
TEST(MakeAdapter, EveryKindHasItsOwnAdapter) {
    // Pairs a kind with the check for its own class. A new kind needs a row here, or the contains
    // check in the loop stops the test.
    const std::map<ProviderKind, bool (*)(const ProviderAdapter*)> classes{
        {ProviderKind::stripe, &isA<StripeAdapter>},
        {ProviderKind::appStore, &isA<AppStoreAdapter>},
        {ProviderKind::revenueCat, &isA<RevenueCatAdapter>},
        {ProviderKind::polar, &isA<PolarAdapter>},
        {ProviderKind::lemonSqueezy, &isA<LemonSqueezyAdapter>},
        {ProviderKind::paddle, &isA<PaddleAdapter>},
        {ProviderKind::creem, &isA<CreemAdapter>},
        {ProviderKind::dodoPayments, &isA<DodoPaymentsAdapter>},
        {ProviderKind::razorpay, &isA<RazorpayAdapter>},
        {ProviderKind::shopify, &isA<ShopifyAdapter>},
        {ProviderKind::whop, &isA<WhopAdapter>},
        {ProviderKind::googlePlay, &isA<GooglePlayAdapter>},
    };
    // One fake serves the whole loop, so the request check after it covers the adapters of all
    // kinds together.
    FakeStripeAPI api;
    const AdapterContext context{std::make_shared<LoopbackTransport>(api.baseURL())};
    for (const ProviderKind kind : allCases<ProviderKind>()) {
        SCOPED_TRACE(storedText(kind).toStdString());
        const std::unique_ptr<ProviderAdapter> adapter = makeAdapter(kind, context);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->kind(), kind);
        ASSERT_TRUE(classes.contains(kind));
        EXPECT_TRUE(classes.at(kind)(adapter.get()));
        if (!capabilities(kind).supportsPolling) {
            const PollResult poll = waitForTask(adapter->pollSales("42", ProviderCredentials{"key", {}}));
            EXPECT_TRUE(poll.drafts.isEmpty());
            EXPECT_EQ(poll.cursor, "42");
            EXPECT_TRUE(waitForTask(adapter->backfillSales({}, ProviderCredentials{"key", {}})).isEmpty());
        }
    }
    // The loop found a row for each kind, so equal sizes also rule out a row for a kind that
    // allCases leaves out.
    EXPECT_EQ(classes.size(), allCases<ProviderKind>().size());
    EXPECT_TRUE(api.requests().isEmpty());
}

// The payload carries no time of its own, so the draft has to take its date from the clock in the
// context.
TEST(MakeAdapter, UsesTheClockItIsGiven) {
    const QDateTime fixed = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    const AdapterContext context{ReadOnlyHTTPClient::sharedSession(), [fixed] { return fixed; }};
    const std::unique_ptr<ProviderAdapter> adapter = makeAdapter(ProviderKind::revenueCat, context);
    // The stored secret equals the Authorization header, which lets the delivery through
    // verification to the parser.
    const QList<SaleEventDraft> drafts =
        adapter->verifyAndParse({{"Authorization", "s"}}, R"({"event":{"id":"E","type":"TEST"}})", "s");
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].occurredAt, fixed);
}

TEST(RunKeyAudit, BlankKeysAndKindsWithoutAKeyCheck) {
    // These verdicts follow from the kind and the key's text alone. A key of nothing but blanks
    // counts as empty, and a padded one is judged after trimming: " sk_live_abc\n" still gets the
    // secret-key reason.
    const struct {
        ProviderKind kind;
        QString key;
        KeyAudit verdict;
    } cases[] = {
        {ProviderKind::stripe, " \n\t\r\n", KeyAudit::rejected("Paste a key first.")},
        {ProviderKind::googlePlay, "", KeyAudit::rejected("Paste a key first.")},
        {ProviderKind::appStore, "rk_live_abc", KeyAudit::notApplicable()},
        {ProviderKind::revenueCat, "abc", KeyAudit::restrictedUnverified()},
        {ProviderKind::creem, "abc", KeyAudit::restrictedUnverified()},
        {ProviderKind::dodoPayments, "abc", KeyAudit::restrictedUnverified()},
        {ProviderKind::shopify, "abc", KeyAudit::restrictedUnverified()},
        {ProviderKind::whop, "abc", KeyAudit::restrictedUnverified()},
        {ProviderKind::razorpay, "rzp_live_abc", KeyAudit::fullAccessProviderLimitation()},
        {ProviderKind::polar, "sk_live_abc",
         KeyAudit::rejected(u"That doesn't look like an Organization Access Token (polar_oat_…)."_qs)},
        {ProviderKind::stripe, " sk_live_abc\n",
         KeyAudit::rejected(u"Secret keys can write to your account; "
                            u"create a Restricted key instead."_qs)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(storedText(c.kind).toStdString() + " " + c.key.toStdString());
        // A fresh fake per row ties an unexpected request to the row that made it.
        FakeStripeAPI api;
        const AdapterContext context{std::make_shared<LoopbackTransport>(api.baseURL())};
        EXPECT_EQ(waitForTask(runKeyAudit(c.kind, c.key, {}, context)), c.verdict);
        EXPECT_TRUE(api.requests().isEmpty());
    }
}

TEST(RunKeyAudit, AppStoreNeedsNoKey) {
    // Called without a context, since this kind's verdict needs no transport and ignores the key's
    // text.
    const KeyAudit verdict = waitForTask(runKeyAudit(ProviderKind::appStore, "anything", {}));
    EXPECT_EQ(verdict, KeyAudit::notApplicable());
    EXPECT_TRUE(verdict.explanation().startsWith("Webhook-only mode: "));
}

TEST(RunKeyAudit, SendsTheTrimmedKey) {
    FakeStripeAPI api;
    // An empty event list is enough to pass: a successful read shows that the key works, not what
    // else it may do, hence the unverified verdict.
    api.respondJSON("/v1/events?limit=1", R"({"data":[]})");
    const AdapterContext context{std::make_shared<LoopbackTransport>(api.baseURL())};
    EXPECT_EQ(waitForTask(runKeyAudit(ProviderKind::stripe, "\n rk_live_abc \r\n", {}, context)),
              KeyAudit::restrictedUnverified());
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests()[0].header("Authorization"), "Bearer rk_live_abc");
}

TEST(RunKeyAudit, CheckThatCannotFinishIsARejection) {
    QUrl closed;
    {
        // The inner scope ends the fake before the check runs, while its address is kept, so the
        // request finds no server.
        FakeStripeAPI gone;
        closed = gone.baseURL();
    }
    const AdapterContext context{std::make_shared<LoopbackTransport>(closed)};
    const KeyAudit verdict = waitForTask(runKeyAudit(ProviderKind::stripe, "rk_live_abc", {}, context));
    // get_if gives null for any other verdict, and the assertion then stops the test before the
    // reason is read.
    const auto* rejected = std::get_if<KeyAudit::Rejected>(&verdict.verdict);
    ASSERT_NE(rejected, nullptr);
    EXPECT_TRUE(rejected->reason.startsWith("Couldn't check this key: ")) << rejected->reason.toStdString();
    // The reason must go on after the fixed prefix, so that the user also sees what failed.
    EXPECT_GT(rejected->reason.size(), QString("Couldn't check this key: ").size());
}

} // namespace
