/*
 * Pins the provider catalogue that capabilities(kind) returns: badges, dashboard links, setup
 * steps, labels, events and flags. Two tests walk through allCases<ProviderKind>(), so a newly
 * added provider joins them and must meet their general rules, while the other two compare literal
 * texts and settings of chosen providers. Lookups depend on the kind alone and the tests share no
 * state, so they can run in any order.
 */
#include "providers/providercapabilities.h"

#include <gtest/gtest.h>

namespace {

TEST(ProviderCapabilities, Badges) {
    const QStringList all{"Webhook", "Read-only keys", "Polling"};
    for (ProviderKind kind : allCases<ProviderKind>()) {
        // The expectations below don't name the provider, so the trace adds its stored text to a
        // failure message; without it the loop passes couldn't be told apart.
        SCOPED_TRACE(storedText(kind).toStdString());
        // A provider that none of the conditions below names is expected to have this single
        // badge, so a new kind with more capabilities fails here until it is listed.
        QStringList expected{"Webhook"};
        if (kind == ProviderKind::stripe || kind == ProviderKind::polar || kind == ProviderKind::paddle)
            expected = all;
        if (kind == ProviderKind::googlePlay)
            expected = {"Webhook", "Read-only keys"};
        // The lists are compared with their order, so "Read-only keys" before "Webhook" would fail
        // for Google Play.
        EXPECT_EQ(capabilities(kind).badges(), expected);
    }
}

TEST(ProviderCapabilities, StepsDashboardsAndCopyableTexts) {
    for (ProviderKind kind : allCases<ProviderKind>()) {
        SCOPED_TRACE(storedText(kind).toStdString());
        const ProviderCapabilities c = capabilities(kind);
        // Has to be an ASSERT because the next lines dereference the optional. It leaves the whole
        // test, so providers after the failing one are not checked in that run.
        ASSERT_TRUE(c.dashboardURL.has_value());
        EXPECT_EQ(c.dashboardURL->scheme(), u"https");
        EXPECT_TRUE(c.dashboardURL->isValid());
        bool hasSelectStep = false;
        for (qsizetype i = 0; i < c.setupSteps.size(); ++i) {
            const SetupStep& step = c.setupSteps[i];
            // Ids are one-based positions: the step at index 0 has id 1. Inserting a step in the
            // catalogue means renumbering those after it.
            EXPECT_EQ(step.id, i + 1);
            // The step is found by its exact title. A renamed title would leave hasSelectStep
            // false and send the step to the other branch, where its copyable text is an error.
            if (step.title == u"Select events") {
                hasSelectStep = true;
                // Built from the same event list, in catalogue order, so the text a user copies
                // can't drift from webhookEvents: events a and b give "a, b".
                EXPECT_EQ(step.copyable, c.webhookEvents.join(", "));
            } else {
                EXPECT_EQ(step.copyable, std::nullopt);
            }
        }
        // Shopify, Creem and RevenueCat go without the step whatever their event list holds;
        // Shopify's has three entries and still expects none. For the remaining providers the step
        // exists exactly when there are events, so Google Play with its empty list has none
        // either.
        const bool expectsSelectStep = !c.webhookEvents.isEmpty() && kind != ProviderKind::shopify &&
                                       kind != ProviderKind::creem && kind != ProviderKind::revenueCat;
        EXPECT_EQ(hasSelectStep, expectsSelectStep);
    }
}

// One text per provider, checked against the catalogue as written.
TEST(ProviderCapabilities, TextsSpotChecked) {
    const struct {
        ProviderKind kind;
        QString signingSecretLabel;
        QString apiKeyLabel;
        QString apiKeyPlaceholder;
        // Zero-based position in setupSteps, unlike the one-based step id: 3 picks the step whose
        // id is 4.
        int stepIndex;
        QString detail;
        QString dashboard;
    } cases[] = {
        {ProviderKind::stripe, u"Signing secret (whsec_…)"_qs, u"Restricted key (rk_…)"_qs, u"rk_live_…"_qs,
         3, u"Reveal the endpoint's signing secret (whsec_…) and paste it below."_qs,
         "https://dashboard.stripe.com/webhooks"},
        {ProviderKind::appStore, "Signing secret", "API key", "", 3,
         "Apple allows one URL per environment. Replace it with the URL below and enter your old one under "
         "\"Already send notifications to your own server?\": every notification is forwarded to it, so your "
         "server misses nothing.",
         "https://appstoreconnect.apple.com/apps"},
        {ProviderKind::revenueCat, "Authorization header value (or HMAC secret)", "API key", "", 0,
         u"In RevenueCat, open your project → Integrations → Webhooks → Add new configuration."_qs,
         "https://app.revenuecat.com"},
        {ProviderKind::polar, "Signing secret", "Organization Access Token", u"polar_oat_…"_qs, 1,
         u"Use the URL below, Format “Raw”, API version 2026-10. For a sandbox organization, add ?env=sandbox to the URL."_qs,
         "https://polar.sh/dashboard"},
        {ProviderKind::lemonSqueezy, "Signing secret", "API key", "", 1,
         u"Use the URL below and type a random signing secret (6–40 characters). Paste the same secret below."_qs,
         "https://app.lemonsqueezy.com/settings/webhooks"},
        {ProviderKind::paddle, u"Secret key (pdl_ntfset_…)"_qs, "API key (read permissions only)",
         u"pdl_live_apikey_…"_qs, 3,
         u"Save, then copy the destination's secret key (pdl_ntfset_…) right away: Paddle shows it once."_qs,
         "https://vendors.paddle.com/notifications"},
        {ProviderKind::creem, "Signing secret", "API key", "", 0,
         u"In Creem, open Developers → Webhooks and add an endpoint. Test mode has its own endpoint and secret."_qs,
         "https://www.creem.io/dashboard/developers"},
        {ProviderKind::dodoPayments, u"Signing secret (whsec_…)"_qs, "API key", "", 2,
         u"Open the endpoint's Overview and paste the signing secret (whsec_…) below."_qs,
         "https://app.dodopayments.com"},
        {ProviderKind::razorpay, "Signing secret", "API key", "", 0,
         u"In Razorpay, open Accounts & Settings → Webhooks → Add New Webhook. For Test mode, add ?env=test to the URL."_qs,
         "https://dashboard.razorpay.com/app/webhooks"},
        {ProviderKind::shopify, "Webhook signing key", "API key", "", 2,
         u"Shopify shows the key your webhooks are signed with on that page: paste it below. Use “Send test” to check."_qs,
         "https://admin.shopify.com"},
        {ProviderKind::whop, u"Webhook secret (ws_…)"_qs, "API key", "", 2,
         u"Paste the webhook secret (ws_…) below."_qs, "https://whop.com/dashboard/developer"},
        {ProviderKind::googlePlay, "Signing secret", "Service account (view-only)", "", 0,
         "In Google Cloud, create a topic and grant "
         "google-play-developer-notifications@system.gserviceaccount.com "
         "the Pub/Sub Publisher role on it.",
         "https://play.google.com/console"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(storedText(c.kind).toStdString());
        // The leading :: is needed because the variable takes the function's name and is already
        // in scope in its own initialiser; without it the call would refer to the variable.
        const ProviderCapabilities capabilities = ::capabilities(c.kind);
        EXPECT_EQ(capabilities.signingSecretLabel, c.signingSecretLabel);
        EXPECT_EQ(capabilities.apiKeyLabel, c.apiKeyLabel);
        EXPECT_EQ(capabilities.apiKeyPlaceholder, c.apiKeyPlaceholder);
        // Guards the index in the next line: position 3 needs at least four steps.
        ASSERT_GT(capabilities.setupSteps.size(), c.stepIndex);
        EXPECT_EQ(capabilities.setupSteps[c.stepIndex].detail, c.detail);
        // Compares the optional itself with a QUrl, so a missing dashboard link fails the
        // expectation and nothing is dereferenced.
        EXPECT_EQ(capabilities.dashboardURL, QUrl(c.dashboard));
    }
}

TEST(ProviderCapabilities, FlagsEventsAndExtraFields) {
    const ProviderCapabilities play = capabilities(ProviderKind::googlePlay);
    EXPECT_EQ(play.webhookSignatureScheme, WebhookSignatureScheme::pubSubPush);
    // The label for this provider is still "Signing secret" in the table above, so it is this
    // flag, not the label, that tells whether a secret is required.
    EXPECT_FALSE(play.webhookNeedsSecret);
    EXPECT_TRUE(play.webhookURLToken && play.apiKeyIsFile && play.apiEnrichesWebhooks);
    EXPECT_TRUE(play.webhookEvents.isEmpty());
    // Comparing the whole list pins the number of fields as well as each one's contents.
    EXPECT_EQ(play.apiExtraFields,
              (QList<ExtraField>{{"packageName", "Package name", "com.example.app", false, {}}}));

    const ProviderCapabilities paddle = capabilities(ProviderKind::paddle);
    EXPECT_TRUE(paddle.canIntrospectScopes);
    EXPECT_EQ(paddle.requiredReadPermissions,
              (QStringList{"transaction.read", "subscription.read", "adjustment.read"}));
    // The index 0 below is valid only when the list has an entry, hence ASSERT.
    ASSERT_EQ(paddle.apiExtraFields.size(), 1);
    EXPECT_EQ(paddle.apiExtraFields[0].placeholder, u"apikey_…"_qs);
    EXPECT_EQ(
        paddle.apiExtraFields[0].help,
        u"With the key's ID (shown in its row in Paddle), Pennyloft can verify the key is read-only."_qs);

    EXPECT_FALSE(capabilities(ProviderKind::appStore).webhookNeedsSecret);
    // Pins the end of the list, so appending an event to Stripe's entry fails here.
    EXPECT_EQ(capabilities(ProviderKind::stripe).webhookEvents.last(), u"customer.subscription.deleted");
    EXPECT_EQ(capabilities(ProviderKind::shopify).webhookEvents,
              (QStringList{"orders/paid", "refunds/create", "orders/cancelled"}));
    // A count alone: swapping one permission for another passes, adding or dropping one doesn't.
    EXPECT_EQ(capabilities(ProviderKind::stripe).requiredReadPermissions.size(), 8);
    EXPECT_EQ(fromStoredText<WebhookSignatureScheme>(u"hmacSHA256Base64"),
              WebhookSignatureScheme::hmacSHA256Base64);
    // Two separate lookups must compare equal, member by member, so equality can't depend on which
    // call made the value.
    EXPECT_EQ(capabilities(ProviderKind::creem), capabilities(ProviderKind::creem));
}

} // namespace
