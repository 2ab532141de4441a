/*
 * Pins the values that provider code hands to the rest of the program: the key audit's JSON form
 * and wording, the error texts, and what an adapter does when it overrides only the required
 * operations. The audit is tested in both directions, first by round trip and then with
 * hand-written JSON that must decode or be refused. The adapter test runs a minimal subclass
 * through the base class's coroutines and checks that cursors and drafts come back unchanged.
 */
#include "providers/keyaudit.h"
#include "providers/provideradapter.h"
#include "providers/providererror.h"

#include <gtest/gtest.h>

TEST(KeyAudit, JsonRoundTripOfEveryCase) {
    const KeyAudit audits[] = {
        KeyAudit::verifiedReadOnly({"transaction.read", "adjustment.read"}),
        KeyAudit::restrictedUnverified(),
        KeyAudit::fullAccessProviderLimitation(),
        KeyAudit::rejected("This key can write."),
        KeyAudit::notApplicable(),
    };
    for (const KeyAudit& audit : audits) {
        SCOPED_TRACE(audit.toJson().dump());
        // Going through dumped text and parsing it again also covers escaping and number forms,
        // which comparing the in-memory JSON would skip.
        EXPECT_EQ(KeyAudit::fromJson(nlohmann::json::parse(audit.toJson().dump())), audit);
    }
    // A round trip would still succeed if encoder and decoder changed together, so these two lines
    // fix the exact shape: one member named after the case, holding an object that is empty when
    // the case carries no data.
    EXPECT_EQ(KeyAudit::verifiedReadOnly({"a"}).toJson().dump(), R"({"verifiedReadOnly":{"scopes":["a"]}})");
    EXPECT_EQ(KeyAudit::notApplicable().toJson().dump(), R"({"notApplicable":{}})");
}

TEST(KeyAudit, DecodingNeedsExactlyOneCaseMember) {
    struct Case {
        const char* json;
        std::optional<KeyAudit> expected;
        // Null means that any message will do, as long as decoding fails with
        // KeyAuditDecodingError.
        const char* error;
    };
    // Only known case names are counted. The first row has two members but one known case, so it
    // decodes; {"other":{}} counts zero and fails like {}. The case's value must be an object: []
    // is refused, while unknown members inside it are ignored.
    const Case cases[] = {
        {R"({"notApplicable":{},"unrelated":1})", KeyAudit::notApplicable(), nullptr},
        {R"({"restrictedUnverified":{"ignored":true}})", KeyAudit::restrictedUnverified(), nullptr},
        {R"({"rejected":{},"notApplicable":{}})", std::nullopt,
         "Invalid number of keys found, expected one."},
        {R"({})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"other":{}})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"rejected":{}})", std::nullopt, nullptr},
        {R"({"verifiedReadOnly":{"scopes":[1]}})", std::nullopt, nullptr},
        {R"({"notApplicable":[]})", std::nullopt, nullptr},
        {R"("notApplicable")", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto json = nlohmann::json::parse(c.json);
        if (c.expected) {
            EXPECT_EQ(KeyAudit::fromJson(json), *c.expected);
            continue;
        }
        try {
            KeyAudit::fromJson(json);
            // ADD_FAILURE records the failure and carries on, so the remaining rows still run.
            ADD_FAILURE() << "decoded";
        } catch (const KeyAuditDecodingError& error) {
            // The guard is needed because EXPECT_STREQ treats a null pointer as different from
            // every string.
            if (c.error)
                EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(KeyAudit, Explanations) {
    // Scopes are joined with a comma and blank in the order given. An empty list leaves empty
    // parentheses.
    EXPECT_EQ(KeyAudit::verifiedReadOnly({"transaction.read", "adjustment.read"}).explanation(),
              "We checked this key's permissions: read only (transaction.read, adjustment.read).");
    EXPECT_EQ(KeyAudit::verifiedReadOnly({}).explanation(),
              "We checked this key's permissions: read only ().");
    EXPECT_EQ(
        KeyAudit::fullAccessProviderLimitation().explanation(),
        "This provider doesn't offer read-only keys. Pennyloft only ever sends read requests, but consider "
        "webhook-only mode (no key needed).");
    EXPECT_EQ(KeyAudit::notApplicable().explanation(), "Webhook-only mode: Pennyloft never holds an API key "
                                                       "for this source, just a signing secret to verify "
                                                       "events.");
    EXPECT_EQ(KeyAudit::rejected("Nope.").explanation(), "Nope.");
}

TEST(ProviderError, DescriptionsAreFixed) {
    EXPECT_STREQ(ProviderError::missingHeader("Stripe-Signature").what(), "Missing header Stripe-Signature.");
    EXPECT_EQ(ProviderError::malformedPayload("no id").text(), "Malformed payload: no id");
    EXPECT_EQ(ProviderError::unsupportedEvent("ping").text(), "Ignored event type ping.");
    EXPECT_EQ(ProviderError::invalidSignature().text(), "Webhook signature is invalid.");
    EXPECT_EQ(ProviderError::timestampOutOfTolerance().text(),
              "Webhook timestamp is outside the 5-minute tolerance.");
    EXPECT_EQ(ProviderError::missingSecret().text(), "No signing secret configured for this source.");
    EXPECT_EQ(ProviderError::notImplemented().text(), "Not implemented yet for this provider.");
    // Equality covers the detail as well as the kind, and other tests rely on that when they
    // compare a caught error with an expected one.
    EXPECT_EQ(ProviderError::missingHeader("a"), ProviderError::missingHeader("a"));
    EXPECT_FALSE(ProviderError::missingHeader("a") == ProviderError::missingHeader("b"));
}

namespace {

// Overrides kind and verifyAndParse alone, so the remaining calls in the test below reach the base
// class's own versions.
class WebhookOnlyAdapter : public ProviderAdapter {
public:
    ProviderKind kind() const override { return ProviderKind::creem; }
    QList<SaleEventDraft> verifyAndParse(const HttpHeaders&, const QByteArray&,
                                         const std::optional<QByteArray>&) const override {
        return {};
    }
};

} // namespace

TEST(ProviderAdapter, DefaultOperations) {
    const WebhookOnlyAdapter adapter;
    // waitFor turns the coroutine into a plain result. An adapter that can't check its key must
    // report it as unverified and not as read-only.
    EXPECT_EQ(QCoro::waitFor(adapter.audit({})), KeyAudit::restrictedUnverified());
    EXPECT_TRUE(QCoro::waitFor(adapter.backfillSales(QDateTime::currentDateTimeUtc(), {})).isEmpty());
    // The default poll finds nothing and returns the cursor it was given, here "1700000000", and
    // nullopt for nullopt. A caller that stores the returned cursor therefore doesn't lose its
    // place.
    const PollResult kept = QCoro::waitFor(adapter.pollSales(QString("1700000000"), {}));
    EXPECT_TRUE(kept.drafts.isEmpty());
    EXPECT_EQ(kept.cursor, "1700000000");
    EXPECT_EQ(QCoro::waitFor(adapter.pollSales(std::nullopt, {})).cursor, std::nullopt);
    const QList<SaleEventDraft> drafts{SaleEventDraft{.providerEventID = "e"}};
    // With no enrichment of its own, the adapter must pass the drafts through, neither dropping
    // nor altering them.
    EXPECT_EQ(QCoro::waitFor(adapter.enrich(drafts, {})), drafts);
}
