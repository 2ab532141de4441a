/*
 * Drives GooglePlayAdapter through its three network tasks: getting an access token, completing
 * drafts from Google's purchase and order data, and checking a key. Each test registers answers on
 * a loopback server, runs one or more tasks to their end and then compares both the result and the
 * exact list of requests. The list matters as much as the result, because it shows when the token
 * cache was used and when nothing may be sent. Tokens outlive a test in the shared cache, so
 * accounts are named after the running test, and a suffix separates cases within one.
 */
#include "providers/googleplay/googleplayadapter.h"

#include "providers/googleplay/googletokencache.h"
#include "providers/http/providerhttperror.h"
#include "providers/http/readonlypostrule.h"
#include "providers/providererror.h"

#include "support/fakeproviderapi.h"
#include "support/loopbacktransport.h"
#include "support/testrsakey.h"
#include "support/waitfortask.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString package = QStringLiteral("com.example.app");
const QString subscriptionPath =
    "/androidpublisher/v3/applications/com.example.app/purchases/subscriptionsv2/tokens/tok-1";
const QString productPath =
    "/androidpublisher/v3/applications/com.example.app/purchases/productsv2/tokens/otp-1";
const QString orderPath = "/androidpublisher/v3/applications/com.example.app/orders/GPA.1";
const QString keyCheckPath = "/androidpublisher/v3/applications/com.example.app/purchases/voidedpurchases";

// Builds a draft as it stands before enrichment: no amount, product or environment is set. The
// lookup has the form "package|kind:id" and tells the adapter what to read.
SaleEventDraft notificationDraft(SaleKind kind, const QString& lookup,
                                 std::optional<QString> dedupeKey = {}) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::googlePlay;
    draft.providerEventID = "m-1";
    draft.kind = kind;
    draft.occurredAt = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());
    draft.lookup = lookup;
    draft.dedupeKey = std::move(dedupeKey);
    return draft;
}

// The adapter against one loopback server that stands in for both Google hosts; every request it sends
// passes the real gate first and is recorded by the server.
class GooglePlayNetworkTest : public testing::Test {
protected:
    // One key serves the whole suite. The account JSON and the signature check must use the same
    // one, or the token request would not verify.
    static void SetUpTestSuite() { key = std::make_unique<TestRsaKey>(); }
    static void TearDownTestSuite() { key.reset(); }

    // Sockets the finished requests left for deletion go now, not unreleased at exit.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The token cache lives for the process, so each test signs in as its own account.
    QString email(const QString& suffix = {}) const {
        // Needs a running test, as current_test_info() is null outside one.
        return QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix +
               QStringLiteral("@pennyloft-test.iam.gserviceaccount.com");
    }
    GoogleServiceAccount account(const QString& suffix = {}) const {
        return GoogleServiceAccount(keyJSON(suffix));
    }
    QString keyJSON(const QString& suffix = {}) const {
        return TestRsaKey::serviceAccountJSON(email(suffix), key->pkcs8PEM());
    }
    ProviderCredentials credentials(const QString& packageName = package) const {
        ProviderCredentials credentials{keyJSON(), {}};
        // An empty name leaves packageName out altogether, which stands for a source that was set
        // up without a package. The key belongs to the account without a suffix, so repeated calls
        // in one test share its cached token.
        if (!packageName.isEmpty()) {
            credentials.extras.insert(QStringLiteral("packageName"), packageName);
        }
        return credentials;
    }
    // A later call replaces the earlier answer, which lets a test go from a refused token to an
    // issued one.
    void respondToken(
        const QByteArray& json = R"({"access_token":"ya29.a","expires_in":3599,"token_type":"Bearer"})",
        int status = 200) {
        api.respondJSON(QStringLiteral("/token"), json, status);
    }

    // "METHOD host/path?query" of every request, in order.
    QStringList requestLines() const {
        QStringList lines;
        for (const auto& request : api.requests()) {
            QString line = QString::fromLatin1(request.method) + u' ' +
                           QString::fromLatin1(request.header("X-Forwarded-Host").value_or("?")) +
                           request.path;
            if (!request.query.isEmpty()) {
                line += u'?' + request.query;
            }
            lines.append(line);
        }
        return lines;
    }
    // Expects the token request first and only once, so it fits only a run that starts without a
    // cached token and then reuses the one it got.
    QStringList publisherGets(const QStringList& paths) const {
        QStringList lines{QStringLiteral("POST oauth2.googleapis.com/token")};
        for (const QString& path : paths) {
            lines.append(QStringLiteral("GET androidpublisher.googleapis.com") + path);
        }
        return lines;
    }

    static inline std::unique_ptr<TestRsaKey> key;
    // The gate checks the real https addresses before the loopback hop, which is plain http: TLS is the
    // gate's own tests' concern, and its teardown at exit now and then leaves OpenSSL memory behind.
    FakeProviderAPI api{FakeProviderAPI::Scheme::http};
    // The adapter's clock function reads this member at each call. It is also the time that cached
    // tokens are measured against, so expiry does not depend on the real time.
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());
    // Built from api.baseURL(), so api has to stay declared above it. The only POST allowed
    // through is the token request; everything else the adapter sends is a GET.
    GooglePlayAdapter adapter{ReadOnlyHTTPClient({ReadOnlyPOSTRule::googleOAuthToken()},
                                                 std::make_shared<LoopbackTransport>(api.baseURL())),
                              [this] { return clock; }};
};

TEST_F(GooglePlayNetworkTest, TokenRequestIsAJWTBearerGrantThatVerifies) {
    respondToken();
    EXPECT_EQ(waitForTask(adapter.accessToken(account())), "ya29.a");
    EXPECT_EQ(waitForTask(adapter.accessToken(account())), "ya29.a");

    ASSERT_EQ(requestLines(), QStringList{"POST oauth2.googleapis.com/token"})
        << "the second call used the cache";
    const auto& request = api.requests().first();
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    const QUrlQuery form(QString::fromLatin1(request.body));
    EXPECT_EQ(form.queryItemValue("grant_type", QUrl::FullyDecoded),
              "urn:ietf:params:oauth:grant-type:jwt-bearer");
    // A JWT is three Base64url parts joined by dots: header, claims and signature.
    const QStringList parts = form.queryItemValue("assertion", QUrl::FullyDecoded).split(u'.');
    ASSERT_EQ(parts.size(), 3);
    const auto claims = nlohmann::json::parse(
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding).toStdString());
    EXPECT_EQ(claims["iss"], email().toStdString());
    EXPECT_EQ(claims["iat"], clock.toSecsSinceEpoch());
    // The signature covers the first two parts in their encoded form, dot included, so they are
    // joined again as sent and not decoded.
    EXPECT_TRUE(key->verifies((parts[0] + u'.' + parts[1]).toLatin1(),
                              QByteArray::fromBase64(parts[2].toLatin1(), QByteArray::Base64UrlEncoding)));
}

TEST_F(GooglePlayNetworkTest, TokenLifetimeFromExpiresIn) {
    struct Case {
        const char* suffix;
        QByteArray answer;
        qint64 lifetime;
    };
    // expires_in is read as a number or as digits in a string. Missing, unreadable or out-of-range
    // values fall back to 3600 seconds instead of failing the call.
    const Case cases[] = {
        {"number", R"({"access_token":"t","expires_in":1800})", 1800},
        {"text", R"({"access_token":"t","expires_in":"3599"})", 3599},
        {"missing", R"({"access_token":"t"})", 3600},
        {"unreadable", R"({"access_token":"t","expires_in":"soon"})", 3600},
        {"out of range", R"({"access_token":"t","expires_in":1e300})", 3600},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.suffix);
        respondToken(testCase.answer);
        // Each row uses its own account; with a shared one, the first token would still be valid
        // and the later answers would never be requested.
        waitForTask(adapter.accessToken(account(testCase.suffix)));
        // The cache is asked for the token at two moments to find out the stored expiry. For 1800
        // seconds the token must be there at clock + 1739, with 61 seconds left, and gone at clock
        // + 1740, with 60 left.
        const QDateTime expires = clock.addSecs(testCase.lifetime);
        EXPECT_EQ(GoogleTokenCache::shared().token(email(testCase.suffix), expires.addSecs(-61)), "t");
        EXPECT_EQ(GoogleTokenCache::shared().token(email(testCase.suffix), expires.addSecs(-60)),
                  std::nullopt);
    }
}

TEST_F(GooglePlayNetworkTest, CachedTokenNeedsMoreThanSixtySecondsLeft) {
    respondToken();
    // The two expiries lie on either side of the limit: 60 seconds left leads to a new token
    // request, 61 does not, so the server sees one request for both accounts.
    GoogleTokenCache::shared().store("cached", clock.addSecs(60), email("60"));
    GoogleTokenCache::shared().store("cached", clock.addSecs(61), email("61"));
    EXPECT_EQ(waitForTask(adapter.accessToken(account("60"))), "ya29.a");
    EXPECT_EQ(waitForTask(adapter.accessToken(account("61"))), "cached");
    EXPECT_EQ(requestLines(), QStringList{"POST oauth2.googleapis.com/token"});
}

TEST_F(GooglePlayNetworkTest, OverlappingCallersMakeOneTokenRequest) {
    respondToken();
    // All three calls are made before the first wait. Waiting for each in turn would let the later
    // ones find the token in the cache and would test only that.
    auto first = adapter.accessToken(account());
    auto second = adapter.accessToken(account());
    auto third = adapter.accessToken(account());
    EXPECT_EQ(waitForTask(std::move(first)), "ya29.a");
    EXPECT_EQ(waitForTask(std::move(second)), "ya29.a");
    EXPECT_EQ(waitForTask(std::move(third)), "ya29.a");
    EXPECT_EQ(requestLines(), QStringList{"POST oauth2.googleapis.com/token"});
}

TEST_F(GooglePlayNetworkTest, TokenRefusalsCarryGooglesDescription) {
    struct Case {
        const char* suffix;
        int status;
        QByteArray answer;
        int expectedStatus; // 0: not an HTTP error
        QString expectedBody;
    };
    // The text comes from error_description, then from error if that is a string; an error object
    // leaves it empty. A 200 without a token is still reported as an HTTP error. An answer that is
    // not JSON becomes malformedPayload, even with status 502.
    const Case cases[] = {
        {"description", 400, R"({"error":"invalid_grant","error_description":"Invalid JWT Signature."})", 400,
         "Invalid JWT Signature."},
        {"error only", 400, R"({"error":"invalid_grant"})", 400, "invalid_grant"},
        {"neither", 401, R"({"error":{"code":401}})", 401, ""},
        {"no token", 200, R"({"token_type":"Bearer"})", 200, ""},
        {"not JSON", 502, "<html>Bad gateway</html>", 0, ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.suffix);
        respondToken(testCase.answer, testCase.status);
        try {
            waitForTask(adapter.accessToken(account(testCase.suffix)));
            ADD_FAILURE() << "no error";
        } catch (const ProviderHTTPError& error) {
            EXPECT_EQ(error, ProviderHTTPError(testCase.expectedStatus, testCase.expectedBody));
            // The displayed text holds only the status; Google's own words are kept in the error's
            // body.
            EXPECT_EQ(error.text(), QStringLiteral("Provider returned HTTP %1").arg(testCase.status));
        } catch (const ProviderError& error) {
            EXPECT_EQ(testCase.expectedStatus, 0);
            EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
        }
        // A failed request must leave nothing in the cache, so that the next call asks again.
        EXPECT_EQ(GoogleTokenCache::shared().token(email(testCase.suffix), clock), std::nullopt);
    }
}

TEST_F(GooglePlayNetworkTest, RenewalCompletedFromSubscriptionAndOrder) {
    respondToken();
    // This answer supplies the order id for the second request. An empty testPurchase object is
    // enough to mark a test purchase.
    api.respondJSON(subscriptionPath, R"({"testPurchase":{},"lineItems":[{"productId":"pro_monthly",
        "latestSuccessfulOrderId":"GPA.1"}]})");
    api.respondJSON(orderPath, R"({"lineItems":[{"productTitle":"Pro Monthly","productId":"pro_monthly"}],
        "buyerAddress":{"buyerCountry":"de"},"total":{"currencyCode":"usd","units":"4","nanos":990000000}})");
    const SaleEventDraft given = notificationDraft(SaleKind::renewal, "com.example.app|sub:tok-1");

    const auto drafts = waitForTask(adapter.enrich({given}, credentials()));

    SaleEventDraft expected = given;
    expected.environment = SaleEnvironment::test;
    // 4 units and 990000000 nanos are 4.99, or 499 in the minor unit.
    expected.amountMinor = 499;
    expected.currency = "USD";
    expected.country = "DE";
    // The order's productTitle is preferred to the productId "pro_monthly" that both answers
    // carry.
    expected.productName = "Pro Monthly";
    expected.dedupeKey = "gp:GPA.1";
    EXPECT_EQ(drafts, QList<SaleEventDraft>{expected});
    EXPECT_EQ(requestLines(), publisherGets({subscriptionPath, orderPath}));
    // The token request comes first and carries no bearer token, so it is skipped.
    for (const auto& request : api.requests().mid(1)) {
        EXPECT_EQ(request.header("Authorization"), "Bearer ya29.a");
    }
}

TEST_F(GooglePlayNetworkTest, DraftsThatCannotBeCompletedComeBackAsGiven) {
    const SaleEventDraft given = notificationDraft(SaleKind::renewal, "com.example.app|sub:tok-1");
    api.respondJSON(subscriptionPath,
                    R"({"lineItems":[{"productId":"pro","latestSuccessfulOrderId":"GPA.1"}]})");
    api.respondJSON(orderPath, R"({"error":{"code":403}})", 403);

    // Neither a missing key nor JSON without the account's fields is an error here: the draft
    // comes back unchanged.
    EXPECT_EQ(waitForTask(adapter.enrich({given}, {std::nullopt, {}})), QList<SaleEventDraft>{given});
    EXPECT_EQ(waitForTask(adapter.enrich({given}, {QStringLiteral("{}"), {}})), QList<SaleEventDraft>{given});
    EXPECT_TRUE(api.requests().isEmpty()) << "without a usable key nothing is sent";

    respondToken(R"({"error":"invalid_grant"})", 400);
    EXPECT_EQ(waitForTask(adapter.enrich({given}, credentials())), QList<SaleEventDraft>{given});

    // The refusal above was not cached, so the same account asks for a token again. This time the
    // subscription is read, but the order is refused with 403.
    respondToken();
    EXPECT_EQ(waitForTask(adapter.enrich({given}, credentials())), QList<SaleEventDraft>{given})
        << "the product name read before the refused order is dropped too";
    // Dropping the first line removes the refused token request; the list then begins with the
    // second one, as publisherGets expects.
    EXPECT_EQ(requestLines().mid(1), publisherGets({subscriptionPath, orderPath}));
}

TEST_F(GooglePlayNetworkTest, EachLookupFormAndItsAnswers) {
    respondToken();
    api.respondJSON(productPath, R"({"orderId":"GPA.1","testPurchaseContext":{"fopType":"TEST"}})");
    api.respondJSON("/androidpublisher/v3/applications/com.example.app/purchases/subscriptionsv2/tokens/bare",
                    R"({"testPurchase":null})");
    // The same order serves a purchase and a refund. The total is -2.50, so the purchase gets 250.
    // It has no productTitle, so the productId becomes the name.
    api.respondJSON(orderPath,
                    R"({"lineItems":[{"productId":"coins_100"}],"total":{"currencyCode":"EUR","units":"-2",
        "nanos":-500000000},"orderHistory":{"partialRefundEvents":[
        {"refundDetails":{"total":{"currencyCode":"EUR","units":"1"}}},
        {"refundDetails":{"total":{"currencyCode":"EUR","units":"0","nanos":-750000000}}}]}})");
    api.respondJSON("/androidpublisher/v3/applications/com.example.app/orders/GPA.2",
                    R"({"orderHistory":{"refundEvent":{"refundReason":"CHARGEBACK",
                    "refundDetails":{"total":{"currencyCode":"JPY","units":"1200"}}}}})");

    SaleEventDraft named = notificationDraft(SaleKind::renewal, "com.example.app|sub:bare");
    named.productName = "kept";
    // Results are matched by position, so the order here fixes the indexes below. The last two
    // lookups, an unlisted kind and a text without a separator, cause no request and come back as
    // given.
    const QList<SaleEventDraft> given = {
        notificationDraft(SaleKind::purchase, "com.example.app|otp:otp-1"),
        named,
        notificationDraft(SaleKind::refund, "com.example.app|order:GPA.1", "refund:gp:GPA.1"),
        notificationDraft(SaleKind::refund, "com.example.app|order:GPA.2", "refund:gp:GPA.2"),
        notificationDraft(SaleKind::renewal, "com.example.app|inv:x"),
        notificationDraft(SaleKind::renewal, "no separator"),
    };
    const auto drafts = waitForTask(adapter.enrich(given, credentials()));
    ASSERT_EQ(drafts.size(), given.size());

    SaleEventDraft purchase = given[0];
    purchase.environment = SaleEnvironment::test;
    purchase.productName = "coins_100";
    purchase.amountMinor = 250;
    purchase.currency = "EUR";
    purchase.dedupeKey = "gp:GPA.1";
    EXPECT_EQ(drafts[0], purchase) << "a negative total is stored as its magnitude";
    // The null testPurchase does not count as a test purchase either, and the name already in the
    // draft is kept.
    EXPECT_EQ(drafts[1], given[1]) << "no line items: nothing to add";

    // Only the last event counts: 0.75 gives 75, not the sum of 1.75. The refund's own dedupeKey
    // stays.
    SaleEventDraft partialRefund = given[2];
    partialRefund.productName = "coins_100";
    partialRefund.amountMinor = 75;
    partialRefund.currency = "EUR";
    EXPECT_EQ(drafts[2], partialRefund) << "the last partial refund stands in for the refund event";

    // The refundReason CHARGEBACK changes the kind, and the prefix of the dedupeKey with it. The
    // yen has no smaller unit, so 1200 units stay 1200 and are not multiplied by 100.
    SaleEventDraft chargeback = given[3];
    chargeback.kind = SaleKind::chargeback;
    chargeback.amountMinor = 1200;
    chargeback.currency = "JPY";
    chargeback.dedupeKey = "chargeback:gp:GPA.2";
    EXPECT_EQ(drafts[3], chargeback);
    EXPECT_EQ(drafts[4], given[4]);
    EXPECT_EQ(drafts[5], given[5]);
    // Requests follow the order of the drafts, and GPA.1 is read twice because each draft fetches
    // its own order.
    EXPECT_EQ(requestLines(),
              publisherGets({productPath, orderPath,
                             "/androidpublisher/v3/applications/com.example.app/purchases/"
                             "subscriptionsv2/tokens/bare",
                             orderPath, "/androidpublisher/v3/applications/com.example.app/orders/GPA.2"}))
        << "one token for the whole delivery";
}

TEST_F(GooglePlayNetworkTest, PushValuesStayInsideTheirPathSegment) {
    respondToken();
    // Unencoded, the slashes would change the path, and "?" and "#" would end it. Encoded, the
    // whole token stays one segment. No answer is registered for it, so the draft comes back as
    // given.
    const SaleEventDraft escaping =
        notificationDraft(SaleKind::renewal, "com.example.app|sub:../../x/y?z=1#f");
    // Dots are not changed by percent-encoding, and a bare ".." segment means the parent path, so
    // this lookup must be dropped before a request is made.
    const SaleEventDraft dotDot = notificationDraft(SaleKind::refund, "com.example.app|order:..");
    const SaleEventDraft otherApp = notificationDraft(SaleKind::renewal, "com.other.app|sub:tok-1");
    const QList<SaleEventDraft> given = {escaping, dotDot, otherApp};

    EXPECT_EQ(waitForTask(adapter.enrich(given, credentials())), given);
    EXPECT_EQ(
        requestLines(),
        publisherGets({"/androidpublisher/v3/applications/com.example.app/purchases/subscriptionsv2/tokens/"
                       "..%2F..%2Fx%2Fy%3Fz%3D1%23f"}))
        << "no request for \"..\" nor for another app's package";

    api.respondJSON("/androidpublisher/v3/applications/com.other.app/purchases/subscriptionsv2/tokens/tok-1",
                    R"({"lineItems":[{"productId":"other"}]})");
    const auto withoutPackage = waitForTask(adapter.enrich({otherApp}, credentials(QString())));
    EXPECT_EQ(withoutPackage.first().productName, "other") << "a source without a package name reads any";
}

TEST_F(GooglePlayNetworkTest, KeyCheckVerdictByStatus) {
    respondToken();
    // The body is not JSON in any row, even for 200, so the verdict can rest only on the status.
    // 401 and 403 share one message; a status without a message of its own, such as 500, is named
    // in the text.
    struct Case {
        int status;
        KeyAudit verdict;
    };
    const Case cases[] = {
        {200, KeyAudit::restrictedUnverified()},
        {401,
         KeyAudit::rejected("The service account can't read com.example.app's orders. In Play Console, give "
                            "it “View financial data” for this app (it can take a while to apply).")},
        {403,
         KeyAudit::rejected("The service account can't read com.example.app's orders. In Play Console, give "
                            "it “View financial data” for this app (it can take a while to apply).")},
        {404, KeyAudit::rejected("No app with package name com.example.app in this Play Console account.")},
        {500, KeyAudit::rejected("Google returned HTTP 500 while checking the key.")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        api.respondJSON(keyCheckPath + "?maxResults=1", "not even JSON", testCase.status);
        EXPECT_EQ(waitForTask(adapter.audit(credentials())), testCase.verdict);
    }
    QStringList expected = publisherGets({});
    // One check request for each of the five rows, after a single token request. A new row needs a
    // higher limit here.
    for (int round = 0; round < 5; ++round) {
        expected.append("GET androidpublisher.googleapis.com" + keyCheckPath + "?maxResults=1");
    }
    EXPECT_EQ(requestLines(), expected);
    EXPECT_EQ(api.requests().last().header("Authorization"), "Bearer ya29.a");
}

TEST_F(GooglePlayNetworkTest, KeyCheckRefusalsBeforeTheCheckRequest) {
    respondToken(R"({"error":"invalid_grant","error_description":"Invalid JWT Signature."})", 400);
    // The first four rows must be refused without any request, and the package name is missed even
    // though the key is good. Only the last row reaches the token request, which is why exactly
    // one is recorded. An empty key is treated like a missing one.
    struct Case {
        const char* name;
        ProviderCredentials credentials;
        QString reason;
    };
    const Case cases[] = {
        {"no key", {std::nullopt, {{"packageName", package}}}, "Choose the service account's JSON key file."},
        {"empty key", {QString(), {{"packageName", package}}}, "Choose the service account's JSON key file."},
        {"not a service account",
         {R"({"type":"authorized_user"})", {{"packageName", package}}},
         "That isn't a service account JSON key (type \"service_account\" with client_email and "
         "private_key)."},
        {"no package name", credentials(QString()), "Enter the app's package name."},
        {"token refused", credentials(),
         "Google didn't issue a token for this key: Provider returned HTTP 400"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(waitForTask(adapter.audit(testCase.credentials)), KeyAudit::rejected(testCase.reason));
    }
    EXPECT_EQ(requestLines(), QStringList{"POST oauth2.googleapis.com/token"});
}

} // namespace
