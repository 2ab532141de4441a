/*
 * Builds the constant record that describes how one provider is connected: its flags, labels,
 * event names and wizard steps. capabilities() picks a private function by kind; that function
 * takes the shared webhook defaults from webhookOnly() and then overwrites what differs, so the
 * base must come first and later assignments win. Where a step offers the event list for copying,
 * webhookEvents has to be filled before setupSteps, because the list is joined into text at that
 * moment. Records are built afresh on each call and share nothing but the string constants.
 * badges() derives its labels from the finished record's flags.
 */
#include "providers/providercapabilities.h"

namespace {

// The fixed leading characters of each vendor's keys and secrets, as the vendors publish them.
const QString stripeWebhookSecretPrefix = QStringLiteral("whsec_");
// The live prefix on the next line begins with this one. The short form goes into the key's label,
// the longer one into the input's placeholder, so a change to one usually means a change to both.
const QString stripeRestrictedKeyPrefix = QStringLiteral("rk_");
const QString stripeLiveRestrictedKeyPrefix = QStringLiteral("rk_live_");
const QString polarAccessTokenPrefix = QStringLiteral("polar_oat_");
const QString paddleNotificationSecretPrefix = QStringLiteral("pdl_ntfset_");
const QString paddleLiveAPIKeyPrefix = QStringLiteral("pdl_live_apikey_");
// Belongs to the identifier of a key, not to the key itself, which is why it appears in Paddle's
// extra field and not in the API key placeholder.
const QString paddleAPIKeyIDPrefix = QStringLiteral("apikey_");
// Same text as the Stripe prefix but a constant of its own, used in the Dodo Payments texts. Whop
// shares the Standard Webhooks scheme yet shows a different prefix, so the prefix can't be derived
// from the scheme.
const QString standardWebhooksSecretPrefix = QStringLiteral("whsec_");
const QString whopWebhookSecretPrefix = QStringLiteral("ws_");
// The user has to grant this exact account the publisher role, so it is inserted into the step
// text unchanged. Without that grant Google Play can't publish to the topic and no notification
// arrives.
const QString googlePlayNotificationAccount =
    QStringLiteral("google-play-developer-notifications@system.gserviceaccount.com");
const QString productName = QStringLiteral("Pennyloft");

// Builds a step with no copy button, since copyable stays nullopt. Ids are passed by hand and run
// from 1 in display order in the lists below, so inserting a step means renumbering those after
// it.
SetupStep step(int id, QString title, QString detail) {
    return {id, std::move(title), std::move(detail), std::nullopt};
}

// The step whose copy button offers the provider's event list.
SetupStep selectEvents(int id, QString detail, const QStringList& events) {
    // Joins the names with a comma and a space, giving for example "payment.succeeded,
    // refund.succeeded, dispute.opened, subscription.cancelled". An empty list would still set
    // copyable, to an empty string, so call this with the events already filled in.
    return {id, QStringLiteral("Select events"), std::move(detail), events.join(QStringLiteral(", "))};
}

// Flags common to the providers that only send webhooks signed with a secret the user pastes.
ProviderCapabilities webhookOnly(WebhookSignatureScheme scheme) {
    // Each provider function below starts from this record, including those that also poll or use
    // an API key. A field that neither this function nor the provider sets keeps its default from
    // the struct, such as false for supportsPolling.
    ProviderCapabilities c;
    c.supportsWebhook = true;
    c.webhookSignatureScheme = scheme;
    // Generic labels that show up wherever a provider doesn't replace them; Creem and Razorpay,
    // for instance, keep both.
    c.signingSecretLabel = QStringLiteral("Signing secret");
    c.apiKeyLabel = QStringLiteral("API key");
    // Providers whose deliveries are verified without a pasted secret must set this back to false
    // after the call.
    c.webhookNeedsSecret = true;
    return c;
}

// One of the providers with both channels: webhooks for delivery and a restricted key for polling.
// That is why it fills in the key texts and the permission list besides the webhook fields.
ProviderCapabilities stripe() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::stripe);
    c.supportsPolling = true;
    c.hasScopedKeys = true;
    c.webhookEvents = {"checkout.session.completed",   "invoice.paid",
                       "payment_intent.succeeded",     "charge.refunded",
                       "charge.dispute.created",       "customer.subscription.created",
                       "customer.subscription.deleted"};
    // The third step reads c.webhookEvents while this list is being built, so moving the events
    // assignment below it would leave the copy button with empty text.
    c.setupSteps = {
        step(1, u"Open Workbench → Webhooks"_qs,
             u"In the Stripe Dashboard, go to Developers → Webhooks and click “Add destination”."_qs),
        step(2, "Paste the webhook URL", "Use the URL below as the endpoint URL."),
        selectEvents(3, "Select these events:", c.webhookEvents),
        step(4, "Copy the signing secret",
             "Reveal the endpoint's signing secret (" + stripeWebhookSecretPrefix +
                 u"…) and paste it below."_qs),
    };
    c.dashboardURL = QUrl("https://dashboard.stripe.com/webhooks");
    c.signingSecretLabel = "Signing secret (" + stripeWebhookSecretPrefix + u"…)"_qs;
    c.apiKeyLabel = "Restricted key (" + stripeRestrictedKeyPrefix + u"…)"_qs;
    c.apiKeyPlaceholder = stripeLiveRestrictedKeyPrefix + u"…"_qs;
    // Permission names follow each provider's own wording, here the resource names of the Stripe
    // key form, while Polar uses scopes such as orders:read. They are meant to be matched by eye
    // or by name, so don't normalise them.
    c.requiredReadPermissions = {
        "Charges", "PaymentIntents", "Invoices", "Subscriptions", "Balance transactions",
        "Events",  "Products",       "Prices"};
    return c;
}

ProviderCapabilities appStore() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::appleJWS);
    // Apple signs notifications with its own certificate, so there is no shared secret to paste.
    // This must follow webhookOnly(), which sets the flag to true.
    c.webhookNeedsSecret = false;
    // No step selects events and webhookEvents stays empty: the setup consists of entering URLs
    // and choosing the notification version.
    c.setupSteps = {
        step(1, "Open App Information",
             u"In App Store Connect, open your app → App Information → App Store Server Notifications."_qs),
        step(2, "Production URL", "Paste the URL below as the Production Server URL and choose Version 2."),
        step(3, "Sandbox (optional)", "Paste the same URL with ?env=sandbox as the Sandbox Server URL."),
        step(4, "Already have a URL?",
             "Apple allows one URL per environment. Replace it with the URL below and enter your old one "
             "under "
             "\"Already send notifications to your own server?\": every notification is forwarded to it, so "
             "your "
             "server misses nothing."),
    };
    c.dashboardURL = QUrl("https://appstoreconnect.apple.com/apps");
    return c;
}

ProviderCapabilities revenueCat() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::authorizationHeader);
    // These names are recorded but no step offers them for copying, because the instructions don't
    // ask the user to pick events.
    c.webhookEvents = {"INITIAL_PURCHASE", "NON_RENEWING_PURCHASE", "RENEWAL", "CANCELLATION"};
    c.setupSteps = {
        step(1, "Add a webhook",
             u"In RevenueCat, open your project → Integrations → Webhooks → Add new configuration."_qs),
        step(2, "Paste the webhook URL",
             "Use the URL below. Choose Production and Sandbox, and all apps (or just this one)."),
        step(3, "Set the Authorization header",
             "Enter a long random value as the Authorization header value and paste the same value below. If "
             "you "
             "turn on HMAC webhook signing instead, paste that signing secret."),
    };
    c.dashboardURL = QUrl("https://app.revenuecat.com");
    // One input takes either of two values, depending on whether the user chose the plain header
    // or HMAC signing in step three. The label names both so that neither choice looks wrong.
    c.signingSecretLabel = "Authorization header value (or HMAC secret)";
    return c;
}

ProviderCapabilities polar() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::standardWebhooks);
    c.supportsPolling = true;
    c.hasScopedKeys = true;
    // Refunds and disputes are listed with both their created and updated events, so later changes
    // of state are delivered as well as the first report.
    c.webhookEvents = {"order.paid",      "refund.created",       "refund.updated",       "dispute.created",
                       "dispute.updated", "subscription.created", "subscription.canceled"};
    c.setupSteps = {
        step(1, "Add an endpoint", u"In Polar, open Settings → Webhooks → Add Endpoint."_qs),
        step(
            2, "Paste the webhook URL",
            u"Use the URL below, Format “Raw”, API version 2026-10. For a sandbox organization, add ?env=sandbox to the URL."_qs),
        selectEvents(3, "Select:", c.webhookEvents),
        step(4, "Copy the secret", "Click Create webhook, then Copy Secret, and paste it below."),
    };
    c.dashboardURL = QUrl("https://polar.sh/dashboard");
    c.apiKeyLabel = "Organization Access Token";
    // Shows as "polar_oat_…", a hint at the expected form and not a value to submit.
    c.apiKeyPlaceholder = polarAccessTokenPrefix + u"…"_qs;
    c.requiredReadPermissions = {"orders:read", "refunds:read", "subscriptions:read", "products:read"};
    return c;
}

// The user invents the secret here instead of copying one, so step two asks for the same text on
// both sides; a difference makes the HMAC comparison fail. No API key texts are set, which leaves
// the generic label and an empty placeholder.
ProviderCapabilities lemonSqueezy() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::hmacSHA256Hex);
    c.webhookEvents = {"order_created",
                       "order_refunded",
                       "subscription_created",
                       "subscription_payment_success",
                       "subscription_payment_refunded",
                       "subscription_cancelled",
                       "dispute_created"};
    c.setupSteps = {
        step(
            1, "Add a webhook",
            u"In Lemon Squeezy, open Settings → Webhooks → +. (Lemon Squeezy stops processing payments on 31 March 2027.)"_qs),
        step(
            2, "URL and signing secret",
            u"Use the URL below and type a random signing secret (6–40 characters). Paste the same secret below."_qs),
        selectEvents(3, "Select:", c.webhookEvents),
    };
    c.dashboardURL = QUrl("https://app.lemonsqueezy.com/settings/webhooks");
    return c;
}

ProviderCapabilities paddle() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::paddle);
    c.supportsPolling = true;
    c.hasScopedKeys = true;
    // Paddle is the one provider here that sets this flag. It belongs with the key ID field below,
    // whose help text says that the ID is what allows the read-only check.
    c.canIntrospectScopes = true;
    c.webhookEvents = {"transaction.completed", "adjustment.created",    "adjustment.updated",
                       "subscription.created",  "subscription.trialing", "subscription.canceled"};
    c.setupSteps = {
        step(1, "New destination",
             u"In Paddle, open Developer tools → Notifications → New destination, type Webhook."_qs),
        step(2, "Paste the webhook URL",
             "Use the URL below. For a sandbox account, add ?env=sandbox to the URL."),
        selectEvents(3, "Select:", c.webhookEvents),
        step(4, "Copy the secret key",
             "Save, then copy the destination's secret key (" + paddleNotificationSecretPrefix +
                 u"…) right away: Paddle shows it once."_qs),
    };
    c.dashboardURL = QUrl("https://vendors.paddle.com/notifications");
    c.signingSecretLabel = "Secret key (" + paddleNotificationSecretPrefix + u"…)"_qs;
    c.apiKeyLabel = "API key (read permissions only)";
    c.apiKeyPlaceholder = paddleLiveAPIKeyPrefix + u"…"_qs;
    c.requiredReadPermissions = {"transaction.read", "subscription.read", "adjustment.read"};
    // The values are positional: key, label, placeholder, optional, help. The field is optional,
    // so an adapter must cope with its absence, and "apiKeyID" is the name the value is handed
    // over under, so code that reads it must spell it the same way.
    c.apiExtraFields = {{"apiKeyID", "API key ID", paddleAPIKeyIDPrefix + u"…"_qs, true,
                         "With the key's ID (shown in its row in Paddle), " + productName +
                             " can verify the key is read-only."}};
    return c;
}

ProviderCapabilities creem() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::hmacSHA256Hex);
    // Filled in although no step offers the list, so the record still tells which events matter
    // for Creem.
    c.webhookEvents = {"checkout.completed",    "subscription.paid", "subscription.trialing",
                       "subscription.canceled", "refund.created",    "dispute.created"};
    c.setupSteps = {
        step(
            1, "Add a webhook",
            u"In Creem, open Developers → Webhooks and add an endpoint. Test mode has its own endpoint and secret."_qs),
        step(2, "Paste the webhook URL", "Use the URL below."),
        step(3, "Copy the signing secret", "Paste the webhook secret below."),
    };
    c.dashboardURL = QUrl("https://www.creem.io/dashboard/developers");
    return c;
}

ProviderCapabilities dodoPayments() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::standardWebhooks);
    // Event names are the provider's own identifiers and must be kept letter for letter: this one
    // says "subscription.cancelled", while Polar and Paddle use "subscription.canceled".
    c.webhookEvents = {"payment.succeeded", "refund.succeeded", "dispute.opened", "subscription.cancelled"};
    c.setupSteps = {
        step(
            1, "Add an endpoint",
            u"In Dodo Payments, open Developer → Webhooks → Add endpoint. For test mode, add ?env=test to the URL."_qs),
        selectEvents(2, "Paste the URL below and select:", c.webhookEvents),
        step(3, "Copy the signing secret",
             "Open the endpoint's Overview and paste the signing secret (" + standardWebhooksSecretPrefix +
                 u"…) below."_qs),
    };
    c.dashboardURL = QUrl("https://app.dodopayments.com");
    c.signingSecretLabel = "Signing secret (" + standardWebhooksSecretPrefix + u"…)"_qs;
    return c;
}

ProviderCapabilities razorpay() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::hmacSHA256Hex);
    // These are the five types that RazorpayAdapter::parseEvent turns into drafts. It returns
    // nothing for other types, so an event added here needs a branch there too.
    c.webhookEvents = {"payment.captured", "subscription.charged", "refund.processed",
                       "payment.dispute.created", "subscription.cancelled"};
    // The ?env=test in step one is what RazorpayAdapter::verifyAndParse compares with. Any other
    // value, such as ?env=sandbox, would have the sale recorded as production.
    c.setupSteps = {
        step(
            1, "Add a webhook",
            u"In Razorpay, open Accounts & Settings → Webhooks → Add New Webhook. For Test mode, add ?env=test to the URL."_qs),
        step(2, "URL and secret", "Use the URL below and type a random secret. Paste the same secret below."),
        selectEvents(3, "Select:", c.webhookEvents),
    };
    c.dashboardURL = QUrl("https://dashboard.razorpay.com/app/webhooks");
    return c;
}

ProviderCapabilities shopify() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::hmacSHA256Base64);
    // Shopify takes one event per webhook, so there is no list to copy. Step two instead names the
    // same three events as its admin form does: orders/paid is "Order payment", refunds/create is
    // "Refund create" and orders/cancelled is "Order cancellation".
    c.webhookEvents = {"orders/paid", "refunds/create", "orders/cancelled"};
    c.setupSteps = {
        step(1, "Create a webhook",
             u"In Shopify Admin, open Settings → Notifications → Webhooks → Create webhook."_qs),
        step(2, "One per event",
             "Format JSON, latest API version, URL below. Create one each for: Order payment, Refund create, "
             "Order "
             "cancellation."),
        step(
            3, "Copy the signing key",
            u"Shopify shows the key your webhooks are signed with on that page: paste it below. Use “Send test” to check."_qs),
    };
    c.dashboardURL = QUrl("https://admin.shopify.com");
    c.signingSecretLabel = "Webhook signing key";
    return c;
}

ProviderCapabilities whop() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::standardWebhooks);
    c.webhookEvents = {"payment.succeeded", "refund.created", "refund.updated", "dispute.created"};
    c.setupSteps = {
        step(
            1, "Create a webhook",
            u"In Whop, open Dashboard → Developer → Create webhook (API version v1). For the sandbox, add ?env=sandbox to the URL."_qs),
        selectEvents(2, "Paste the URL below and select:", c.webhookEvents),
        step(3, "Copy the secret", "Paste the webhook secret (" + whopWebhookSecretPrefix + u"…) below."_qs),
    };
    c.dashboardURL = QUrl("https://whop.com/dashboard/developer");
    // Replaces the generic label so that the user can recognise the right value by its start,
    // "ws_…".
    c.signingSecretLabel = "Webhook secret (" + whopWebhookSecretPrefix + u"…)"_qs;
    return c;
}

ProviderCapabilities googlePlay() {
    ProviderCapabilities c = webhookOnly(WebhookSignatureScheme::pubSubPush);
    c.hasScopedKeys = true;
    // Instead of a pasted secret, the endpoint URL itself carries a private token, as step two
    // tells the user. This flag and the next one therefore change together.
    c.webhookNeedsSecret = false;
    c.webhookURLToken = true;
    c.apiKeyIsFile = true;
    // Notifications come without a price, and the optional service account key serves to look
    // amounts up. The flag also lets badges() show the read-only label although polling is off.
    c.apiEnrichesWebhooks = true;
    c.setupSteps = {
        step(1, "Create a Pub/Sub topic",
             "In Google Cloud, create a topic and grant " + googlePlayNotificationAccount +
                 " the Pub/Sub Publisher role on it."),
        step(2, "Push subscription",
             "Create a push subscription on that topic with the URL below as the endpoint (it includes a "
             "private "
             "token: keep it secret)."),
        step(
            3, "Enable notifications",
            u"In Play Console → your app → Monetize → Monetization setup, enter projects/<project>/topics/<topic>, choose “Get all notifications for subscriptions and one-time products”, then Send test message."_qs),
        step(
            4, "Prices (optional)",
            u"Notifications carry no price. For amounts, invite a service account in Play Console → Users and permissions with only “View app information” and “View financial data”, then choose its JSON key below."_qs),
    };
    c.dashboardURL = QUrl("https://play.google.com/console");
    c.apiKeyLabel = "Service account (view-only)";
    // Unlike Paddle's extra field this one is not optional, and it has no help text.
    c.apiExtraFields = {{"packageName", "Package name", "com.example.app", false, std::nullopt}};
    return c;
}

} // namespace

QStringList ProviderCapabilities::badges() const {
    QStringList labels;
    if (supportsWebhook)
        labels.append(QStringLiteral("Webhook"));
    // Scoped keys earn a label only when a key has a use, either for polling or for completing
    // webhooks. Stripe thus gets Webhook, Read-only keys, Polling; Google Play gets Webhook,
    // Read-only keys; Shopify gets Webhook alone.
    if (hasScopedKeys && (supportsPolling || apiEnrichesWebhooks))
        labels.append(QStringLiteral("Read-only keys"));
    if (supportsPolling)
        labels.append(QStringLiteral("Polling"));
    return labels;
}

ProviderCapabilities capabilities(ProviderKind kind) {
    // There is no default branch, so compilers that check enum switches can warn when a new kind
    // lacks a case.
    switch (kind) {
    case ProviderKind::stripe:
        return stripe();
    case ProviderKind::appStore:
        return appStore();
    case ProviderKind::revenueCat:
        return revenueCat();
    case ProviderKind::polar:
        return polar();
    case ProviderKind::lemonSqueezy:
        return lemonSqueezy();
    case ProviderKind::paddle:
        return paddle();
    case ProviderKind::creem:
        return creem();
    case ProviderKind::dodoPayments:
        return dodoPayments();
    case ProviderKind::razorpay:
        return razorpay();
    case ProviderKind::shopify:
        return shopify();
    case ProviderKind::whop:
        return whop();
    case ProviderKind::googlePlay:
        return googlePlay();
    }
    // Reached for a value outside the cases above. The empty record supports nothing, has an
    // unknown signature scheme and yields no badges.
    return {};
}
