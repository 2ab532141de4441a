/*
 * Follows an App Store notification from the request body to the sale drafts made from it. The
 * builders nest as a delivery does: transactionWith() gives the transaction, notificationWith()
 * signs it into the notification's data, and bodyOf() signs the notification and wraps it as
 * signedPayload. The tables change a few members before signing, so both signatures still hold and
 * the draft shows the effect of the change alone. Refusals come back through errorOf(), and the
 * last test checks the storefront table that gives a draft its country.
 */
#include "providers/appstore/appstoreadapter.h"

#include "providers/appstore/appstorecountries.h"
#include "providers/providererror.h"
#include "support/testapplechain.h"

#include <QTimeZone>

#include <qcorotask.h>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

// Trusts the shared chain's root, which is also the default signer of the builders below. Each
// call gives a new adapter, so no state passes between cases.
AppStoreAdapter adapter() {
    return AppStoreAdapter(AppleJWSVerifier(TestAppleChain::shared().rootDER()));
}

// Read once, so that the notification and the expected draft hold the same millisecond. It differs
// from the two fixed dates below, which lets occurredAt reveal which of the three was used.
const qint64 signedDate = QDateTime::currentMSecsSinceEpoch();
constexpr qint64 purchaseDate = 1765000000000;
constexpr qint64 revocationDate = 1765500000000;

QDateTime at(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

// A null in the changes removes the member and any other value sets it: {"price", nullptr} gives a
// transaction without a price, not one whose price is null. Empty changes leave the base as it is,
// a sale of 9.99 USD in production.
json transactionWith(const json& changes) {
    json transaction = {{"currency", "USD"},
                        {"price", 9990},
                        {"originalTransactionId", "1000"},
                        {"transactionId", "2000"},
                        {"purchaseDate", purchaseDate},
                        {"revocationDate", revocationDate},
                        {"storefront", "USA"},
                        {"productId", "com.example.pro.monthly"},
                        {"environment", "Production"}};
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null())
            transaction.erase(key);
        else
            transaction[key] = value;
    }
    return transaction;
}

// A null subtype or transaction is left out altogether. The transaction has its own signer, apart
// from the one in bodyOf(), so a test can put a foreign transaction inside a properly signed
// notification.
json notificationWith(const char* type, const json& subtype, const json& transaction,
                      const TestAppleChain& transactionSigner = TestAppleChain::shared()) {
    json notification = {{"notificationType", type},
                         {"notificationUUID", "6f3c-uuid"},
                         {"signedDate", signedDate},
                         {"data", {{"environment", "Production"}}}};
    if (!subtype.is_null())
        notification["subtype"] = subtype;
    if (!transaction.is_null())
        notification["data"]["signedTransactionInfo"] = transactionSigner.sign(transaction).toStdString();
    return notification;
}

// Makes the outer signature last. A test that alters the notification must do so before this call,
// or the signature would no longer cover it.
QByteArray bodyOf(const json& notification, const TestAppleChain& signer = TestAppleChain::shared()) {
    return QByteArray::fromStdString(json{{"signedPayload", signer.sign(notification).toStdString()}}.dump());
}

// nullopt means that the body was accepted, even if it gave no drafts. Other exceptions pass
// through and fail the test.
std::optional<ProviderError> errorOf(const AppStoreAdapter& adapter, const QByteArray& body) {
    try {
        adapter.parseNotification(body);
    } catch (const ProviderError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

// Some types decide alone, such as REFUND, while OFFER_REDEEMED and DID_CHANGE_RENEWAL_STATUS need
// a known subtype and give no kind without one. Case matters in both texts: "subscribed" and
// "upgrade" match nothing. Free trials don't show up here, because they depend on the transaction
// as well.
TEST(AppStoreSaleKind, TypesAndSubtypes) {
    struct Case {
        const char* type;
        std::optional<QString> subtype;
        std::optional<SaleKind> kind;
    };
    const Case cases[] = {
        {"SUBSCRIBED", std::nullopt, SaleKind::subscriptionStarted},
        {"SUBSCRIBED", QStringLiteral("RESUBSCRIBE"), SaleKind::subscriptionStarted},
        {"DID_RENEW", QStringLiteral("BILLING_RECOVERY"), SaleKind::renewal},
        {"ONE_TIME_CHARGE", std::nullopt, SaleKind::purchase},
        {"REFUND", std::nullopt, SaleKind::refund},
        {"OFFER_REDEEMED", QStringLiteral("INITIAL_BUY"), SaleKind::subscriptionStarted},
        {"OFFER_REDEEMED", QStringLiteral("RESUBSCRIBE"), SaleKind::subscriptionStarted},
        {"OFFER_REDEEMED", QStringLiteral("UPGRADE"), SaleKind::renewal},
        {"OFFER_REDEEMED", QStringLiteral("DOWNGRADE"), std::nullopt},
        {"OFFER_REDEEMED", std::nullopt, std::nullopt},
        {"DID_CHANGE_RENEWAL_STATUS", QStringLiteral("AUTO_RENEW_DISABLED"), SaleKind::cancellation},
        {"DID_CHANGE_RENEWAL_STATUS", QStringLiteral("AUTO_RENEW_ENABLED"), std::nullopt},
        {"DID_CHANGE_RENEWAL_STATUS", std::nullopt, std::nullopt},
        {"EXPIRED", QStringLiteral("VOLUNTARY"), std::nullopt},
        {"subscribed", std::nullopt, std::nullopt},
        {"OFFER_REDEEMED", QStringLiteral("upgrade"), std::nullopt},
    };
    for (const Case& c : cases) {
        // A missing subtype prints as "-", which keeps it apart from a named one in the trace.
        SCOPED_TRACE(std::string(c.type) + " " + c.subtype.value_or(QStringLiteral("-")).toStdString());
        EXPECT_EQ(appStoreSaleKind(QString::fromLatin1(c.type), c.subtype), c.kind);
    }
}

TEST(AppStoreAdapter, SubscriptionBecomesOneDraft) {
    const QList<SaleEventDraft> drafts =
        adapter().parseNotification(bodyOf(notificationWith("SUBSCRIBED", nullptr, transactionWith({}))));
    ASSERT_EQ(drafts.size(), 1);
    // The whole draft is compared, so fields that are not set here must keep their defaults in the
    // result too.
    SaleEventDraft expected;
    expected.provider = ProviderKind::appStore;
    expected.providerEventID = QStringLiteral("6f3c-uuid");
    expected.kind = SaleKind::subscriptionStarted;
    // Prices arrive in thousandths of the currency unit: 9990 is 9.99 USD, or 999 cents.
    expected.amountMinor = 999;
    expected.currency = QStringLiteral("USD");
    expected.country = QStringLiteral("US");
    expected.productName = QStringLiteral("com.example.pro.monthly");
    expected.environment = SaleEnvironment::production;
    expected.occurredAt = at(purchaseDate);
    // The original transaction's id comes first, then that of this transaction.
    expected.dedupeKey = QStringLiteral("1000:2000");
    EXPECT_EQ(drafts.front(), expected);
}

TEST(AppStoreAdapter, TransactionDetails) {
    struct Case {
        const char* name;
        const char* type;
        json subtype;
        // Applied by transactionWith(), so null removes a member. A value of the wrong type, such
        // as the number 1000 for an id or "soon" for a date, is expected to act like a missing
        // one.
        json changes;
        // A free trial changes the kind only where the sale would start a subscription. On an
        // upgrade the same offer leaves the renewal and its 999 cents alone.
        SaleKind kind;
        // Thousandths scaled to the currency's minor unit, with halves rounded away from zero. For
        // USD 9995 is 999.5 cents and gives 1000; for JPY, without minor digits, 990 is 0.99 yen
        // and gives 1; for KWD, with three digits, 12345 stays as it is. The largest 64-bit price
        // ends in 7, so a tenth of it rounds up by one, and the rounding must not overflow on the
        // way. Trials, cancellations and missing prices give 0.
        qint64 amount;
        // Refunds and cancellations carry a prefix, so they don't collide with the sale of the
        // same transaction. A missing transaction id is replaced by the notification's UUID,
        // whereas a missing original id leaves the part before the colon empty.
        const char* dedupeKey;
        // Normally the purchase date, but the revocation date for a refund. When the one needed is
        // missing or unreadable, the notification's signedDate stands in.
        qint64 occurredAt;
    };
    const Case cases[] = {
        {"free trial",
         "SUBSCRIBED",
         nullptr,
         {{"offerDiscountType", "FREE_TRIAL"}},
         SaleKind::trialStarted,
         0,
         "1000:2000",
         purchaseDate},
        {"paid introductory offer",
         "SUBSCRIBED",
         nullptr,
         {{"offerDiscountType", "PAY_AS_YOU_GO"}},
         SaleKind::subscriptionStarted,
         999,
         "1000:2000",
         purchaseDate},
        {"offer code free trial",
         "OFFER_REDEEMED",
         "INITIAL_BUY",
         {{"offerDiscountType", "FREE_TRIAL"}},
         SaleKind::trialStarted,
         0,
         "1000:2000",
         purchaseDate},
        {"free trial offer on an upgrade stays a renewal",
         "OFFER_REDEEMED",
         "UPGRADE",
         {{"offerDiscountType", "FREE_TRIAL"}},
         SaleKind::renewal,
         999,
         "1000:2000",
         purchaseDate},
        {"auto-renew turned off", "DID_CHANGE_RENEWAL_STATUS", "AUTO_RENEW_DISABLED", json::object(),
         SaleKind::cancellation, 0, "cancel:1000:2000", purchaseDate},
        {"refund keeps a positive amount", "REFUND", nullptr, json::object(), SaleKind::refund, 999,
         "refund:1000:2000", revocationDate},
        {"refund without revocation date",
         "REFUND",
         nullptr,
         {{"revocationDate", nullptr}},
         SaleKind::refund,
         999,
         "refund:1000:2000",
         signedDate},
        {"no purchase date",
         "DID_RENEW",
         nullptr,
         {{"purchaseDate", "soon"}},
         SaleKind::renewal,
         999,
         "1000:2000",
         signedDate},
        {"no transaction id",
         "DID_RENEW",
         nullptr,
         {{"transactionId", nullptr}},
         SaleKind::renewal,
         999,
         "1000:6f3c-uuid",
         purchaseDate},
        {"no original transaction id",
         "DID_RENEW",
         nullptr,
         {{"originalTransactionId", 1000}},
         SaleKind::renewal,
         999,
         ":2000",
         purchaseDate},
        {"990 thousandths of a yen",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"currency", "JPY"}, {"price", 990}},
         SaleKind::purchase,
         1,
         "1000:2000",
         purchaseDate},
        {"990 yen",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"currency", "JPY"}, {"price", 990000}},
         SaleKind::purchase,
         990,
         "1000:2000",
         purchaseDate},
        {"three minor-unit digits",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"currency", "KWD"}, {"price", 12345}},
         SaleKind::purchase,
         12345,
         "1000:2000",
         purchaseDate},
        {"half a cent rounds away from zero",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"price", 9995}},
         SaleKind::purchase,
         1000,
         "1000:2000",
         purchaseDate},
        {"price as decimal text",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"price", "4990"}},
         SaleKind::purchase,
         499,
         "1000:2000",
         purchaseDate},
        {"no price",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"price", nullptr}},
         SaleKind::purchase,
         0,
         "1000:2000",
         purchaseDate},
        {"largest price",
         "ONE_TIME_CHARGE",
         nullptr,
         {{"price", std::numeric_limits<qint64>::max()}},
         SaleKind::purchase,
         std::numeric_limits<qint64>::max() / 10 + 1,
         "1000:2000",
         purchaseDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SaleEventDraft> drafts = adapter().parseNotification(
            bodyOf(notificationWith(c.type, c.subtype, transactionWith(c.changes))));
        // front() on an empty list is undefined, so the size has to be settled first.
        ASSERT_EQ(drafts.size(), 1);
        EXPECT_EQ(drafts.front().kind, c.kind);
        EXPECT_EQ(drafts.front().amountMinor, c.amount);
        EXPECT_EQ(drafts.front().dedupeKey, QString::fromLatin1(c.dedupeKey));
        EXPECT_EQ(drafts.front().occurredAt, at(c.occurredAt));
        EXPECT_EQ(drafts.front().providerEventID, QStringLiteral("6f3c-uuid"));
    }
}

TEST(AppStoreAdapter, CurrencyCountryProductAndEnvironment) {
    struct Case {
        const char* name;
        json changes;
        // Belongs to the notification's data, not to the transaction. Null removes it.
        json dataEnvironment;
        // USD is the fallback when the transaction names no currency. A given code is not
        // normalised: "eur" stays "eur".
        const char* currency;
        // The storefront is looked up by its three-letter code whatever its case, so "usa" gives
        // US. A code outside the table, a two-letter code or a number gives no country, and the
        // draft is still made.
        std::optional<QString> country;
        std::optional<QString> product;
        // The transaction's environment wins over the notification's, and with neither the sale
        // counts as production. The text must match exactly: "production" in lower case is read as
        // sandbox.
        SaleEnvironment environment;
    };
    const Case cases[] = {
        {"storefront in lower case",
         {{"storefront", "usa"}},
         "Production",
         "USD",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"Kosovo",
         {{"storefront", "XKS"}},
         "Production",
         "USD",
         QStringLiteral("XK"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"storefront outside the table",
         {{"storefront", "ZZZ"}},
         "Production",
         "USD",
         std::nullopt,
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"alpha-2 storefront",
         {{"storefront", "US"}},
         "Production",
         "USD",
         std::nullopt,
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"no currency, storefront or product",
         {{"currency", nullptr}, {"storefront", 840}, {"productId", nullptr}},
         "Production",
         "USD",
         std::nullopt,
         std::nullopt,
         SaleEnvironment::production},
        {"currency kept as written",
         {{"currency", "eur"}},
         "Production",
         "eur",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"sandbox transaction",
         {{"environment", "Sandbox"}},
         "Production",
         "USD",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::sandbox},
        {"transaction environment wins",
         {{"environment", "Production"}},
         "Sandbox",
         "USD",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"notification environment when the transaction has none",
         {{"environment", nullptr}},
         "Sandbox",
         "USD",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::sandbox},
        {"no environment at all",
         {{"environment", nullptr}},
         nullptr,
         "USD",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::production},
        {"environment compared exactly",
         {{"environment", "production"}},
         "Production",
         "USD",
         QStringLiteral("US"),
         QStringLiteral("com.example.pro.monthly"),
         SaleEnvironment::sandbox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment is changed on the unsigned notification and bodyOf() signs the result,
        // so these cases never meet a signature error.
        json notification = notificationWith("DID_RENEW", nullptr, transactionWith(c.changes));
        if (c.dataEnvironment.is_null())
            notification["data"].erase("environment");
        else
            notification["data"]["environment"] = c.dataEnvironment;
        const QList<SaleEventDraft> drafts = adapter().parseNotification(bodyOf(notification));
        ASSERT_EQ(drafts.size(), 1);
        EXPECT_EQ(drafts.front().currency, QString::fromLatin1(c.currency));
        EXPECT_EQ(drafts.front().country, c.country);
        EXPECT_EQ(drafts.front().productName, c.product);
        EXPECT_EQ(drafts.front().environment, c.environment);
    }
}

TEST(AppStoreAdapter, TestNotifications) {
    struct Case {
        json environment;
        // A sandbox test notification stays sandbox. One from production, or without an
        // environment, is marked as test, which keeps it apart from real sales.
        SaleEnvironment expected;
    };
    const Case cases[] = {
        {"Sandbox", SaleEnvironment::sandbox},
        {"Production", SaleEnvironment::test},
        {nullptr, SaleEnvironment::test},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.dump());
        json notification = notificationWith("TEST", nullptr, nullptr);
        // Replaces the whole object, so the null case has an empty data member rather than none.
        notification["data"] =
            c.environment.is_null() ? json::object() : json{{"environment", c.environment}};
        const QList<SaleEventDraft> drafts = adapter().parseNotification(bodyOf(notification));
        ASSERT_EQ(drafts.size(), 1);
        // There is no transaction to read, so the draft has the fallback currency, the signing
        // date as its time, and default values for amount, country, product and dedupe key.
        SaleEventDraft expected;
        expected.provider = ProviderKind::appStore;
        expected.providerEventID = QStringLiteral("6f3c-uuid");
        expected.kind = SaleKind::other;
        expected.currency = QStringLiteral("USD");
        expected.environment = c.expected;
        expected.occurredAt = at(signedDate);
        EXPECT_EQ(drafts.front(), expected);
    }
}

TEST(AppStoreAdapter, NotificationsWithoutASaleGiveNoDrafts) {
    // The first three have a good transaction but a type and subtype that stand for no sale. The
    // last is a sale type without a transaction to describe it.
    const json cases[] = {
        notificationWith("DID_CHANGE_RENEWAL_STATUS", "AUTO_RENEW_ENABLED", transactionWith({})),
        notificationWith("OFFER_REDEEMED", nullptr, transactionWith({})),
        notificationWith("EXPIRED", "VOLUNTARY", transactionWith({})),
        notificationWith("SUBSCRIBED", nullptr, nullptr),
    };
    for (const json& notification : cases) {
        SCOPED_TRACE(notification.dump());
        // An empty list rather than an exception: the delivery is valid, there is just nothing to
        // record.
        EXPECT_TRUE(adapter().parseNotification(bodyOf(notification)).isEmpty());
    }
}

TEST(AppStoreAdapter, RefusedDeliveries) {
    const TestAppleChain foreign;
    json withoutUUID = notificationWith("DID_RENEW", nullptr, transactionWith({}));
    withoutUUID.erase("notificationUUID");
    // Copied from the notification without a UUID, which is put back on the next line, so the
    // numeric type is the only fault left.
    json typeAsNumber = withoutUUID;
    typeAsNumber["notificationUUID"] = "u";
    typeAsNumber["notificationType"] = 3;
    const QString goodPayload =
        TestAppleChain::shared().sign(notificationWith("DID_RENEW", nullptr, transactionWith({})));
    // Header and signature come from a good token and only the payload is swapped, so the
    // certificates pass and the signature doesn't fit.
    const QString tampered =
        goodPayload.section(u'.', 0, 0) + u'.' +
        QString::fromLatin1(TestAppleChain::base64URL(R"({"notificationType":"TEST"})")) + u'.' +
        goodPayload.section(u'.', 2, 2);
    // Wraps a finished token as it stands. bodyOf() would sign afresh and hide the damage.
    const auto wrapped = [](const QString& signedPayload) {
        return QByteArray::fromStdString(json{{"signedPayload", signedPayload.toStdString()}}.dump());
    };

    struct Case {
        const char* name;
        QByteArray body;
        ProviderError expected;
    };
    // Faults in the outer body are reported as malformed, but whatever goes wrong inside the token
    // reads as an invalid signature, even a well-signed payload that isn't JSON. A missing UUID
    // and a non-text type share one message. In the last case CLF has four minor digits, so 10^18
    // thousandths become 10^19 minor units, above the 64-bit limit of about 9.22 * 10^18.
    const Case cases[] = {
        {"not JSON", "signedPayload=", ProviderError::malformedPayload(QStringLiteral("not JSON"))},
        {"JSON array", "[]", ProviderError::malformedPayload(QStringLiteral("no signedPayload"))},
        {"no signedPayload", R"({"signedTransactionInfo":"a.b.c"})",
         ProviderError::malformedPayload(QStringLiteral("no signedPayload"))},
        {"signedPayload not text", R"({"signedPayload":{}})",
         ProviderError::malformedPayload(QStringLiteral("no signedPayload"))},
        {"signed by another root",
         bodyOf(notificationWith("DID_RENEW", nullptr, transactionWith({})), foreign),
         ProviderError::invalidSignature()},
        {"transaction signed by another root",
         bodyOf(notificationWith("DID_RENEW", nullptr, transactionWith({}), foreign)),
         ProviderError::invalidSignature()},
        {"payload changed after signing", wrapped(tampered), ProviderError::invalidSignature()},
        {"not a JWS", wrapped(QStringLiteral("a.b")), ProviderError::invalidSignature()},
        {"signed payload not JSON",
         wrapped(TestAppleChain::shared().sign(TestAppleChain::shared().header(), "nope")),
         ProviderError::invalidSignature()},
        {"no notificationUUID", bodyOf(withoutUUID),
         ProviderError::malformedPayload(QStringLiteral("missing notificationType"))},
        {"notificationType not text", bodyOf(typeAsNumber),
         ProviderError::malformedPayload(QStringLiteral("missing notificationType"))},
        {"price beyond 64 bits in a four-digit currency",
         bodyOf(
             notificationWith("ONE_TIME_CHARGE", nullptr,
                              transactionWith({{"currency", "CLF"}, {"price", 1'000'000'000'000'000'000}}))),
         ProviderError::malformedPayload(QStringLiteral("amount out of range"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProviderError> error = errorOf(adapter(), c.body);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, c.expected);
    }
}

TEST(AppStoreAdapter, EveryVerifierRefusalReadsAsAnInvalidSignature) {
    const TestAppleChain& chain = TestAppleChain::shared();
    // This chain has a root of its own. Its case must trust that root, or it would be refused for
    // the issuer before the marker is looked at.
    const TestAppleChain unmarked({.leafMarker = false});
    const json notification = notificationWith("DID_RENEW", nullptr, transactionWith({}));
    const QByteArray payload = QByteArray::fromStdString(notification.dump());
    json wrongAlgorithm = chain.header();
    wrongAlgorithm["alg"] = "ES384";
    json shortChain = chain.header();
    // Keeps the first certificate alone, and the altered header is signed again below, so the
    // length of the chain is the fault.
    shortChain["x5c"] = json::array({chain.header()["x5c"][0]});
    const auto wrapped = [](const QString& signedPayload) {
        return QByteArray::fromStdString(json{{"signedPayload", signedPayload.toStdString()}}.dump());
    };

    struct Case {
        const char* name;
        // A reference to one of the two local chains, which outlive the table.
        const TestAppleChain& trusted;
        QByteArray body;
    };
    const Case cases[] = {
        {"leaf without its marker", unmarked, bodyOf(notification, unmarked)},
        {"another algorithm", chain, wrapped(chain.sign(wrongAlgorithm, payload))},
        {"one certificate in x5c", chain, wrapped(chain.sign(shortChain, payload))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProviderError> error =
            errorOf(AppStoreAdapter(AppleJWSVerifier(c.trusted.rootDER())), c.body);
        ASSERT_TRUE(error.has_value());
        // The verifier tells these failures apart, but the caller of the adapter sees one text for
        // all of them.
        EXPECT_EQ(error->text(), QStringLiteral("Webhook signature is invalid."));
    }
}

TEST(AppStoreAdapter, WithoutATrustedRootEveryDeliveryIsRefused) {
    // An adapter can be built without a verifier; the missing root comes to light on the first
    // delivery.
    const AppStoreAdapter unrooted(std::nullopt);
    const std::optional<ProviderError> error =
        errorOf(unrooted, bodyOf(notificationWith("DID_RENEW", nullptr, transactionWith({}))));
    // The body is signed well, so the refusal is due to the root alone. It reads as a malformed
    // payload that names the cause, not as an invalid signature.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, ProviderError::malformedPayload(
                          QStringLiteral("Apple root certificate missing from the app bundle")));
}

TEST(AppStoreAdapter, NeedsNoKeyAndIgnoresHeadersAndSecret) {
    EXPECT_EQ(adapter().kind(), ProviderKind::appStore);
    // The audit is a coroutine, and waitFor() runs it to its end. Even with a key given, the
    // answer is that none applies.
    EXPECT_EQ(QCoro::waitFor(adapter().audit({QStringLiteral("sk_live"), {}})), KeyAudit::notApplicable());
    const QByteArray body = bodyOf(notificationWith("DID_RENEW", nullptr, transactionWith({})));
    // The header asks for sandbox while the signed body says production. Equal drafts on both
    // sides show that neither the header nor the secret has a say.
    EXPECT_EQ(adapter().verifyAndParse({{QStringLiteral("x-kestrel-query"), QStringLiteral("env=sandbox")}},
                                       body, QByteArray("secret")),
              adapter().parseNotification(body));
}

TEST(CountryCodeTable, MapsStorefrontCodesToTwoLetterCodes) {
    const QHash<QString, QString>& table = countryCodeTable();
    EXPECT_EQ(table.value(QStringLiteral("USA")), QStringLiteral("US"));
    EXPECT_EQ(table.value(QStringLiteral("GBR")), QStringLiteral("GB"));
    EXPECT_EQ(table.value(QStringLiteral("CYM")), QStringLiteral("KY"));
    EXPECT_EQ(table.value(QStringLiteral("XKS")), QStringLiteral("XK"));
    // Collects the values to find duplicates: if two storefront codes shared a two-letter code,
    // the set would end up smaller than the table.
    QSet<QString> twoLetterCodes;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        EXPECT_EQ(entry.key().size(), 3);
        // A key with lower-case letters would differ from its upper-case form and fail here, so
        // the table holds one spelling of each code.
        EXPECT_EQ(entry.key(), entry.key().toUpper());
        EXPECT_EQ(entry.value().size(), 2);
        twoLetterCodes.insert(entry.value());
    }
    EXPECT_EQ(twoLetterCodes.size(), table.size());
}
