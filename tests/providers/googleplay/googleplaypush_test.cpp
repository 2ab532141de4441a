#include "providers/googleplay/googleplayadapter.h"

#include "model/saleidentity.h"
#include "providers/providererror.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QByteArray secret = "s3cret+token\n";

GooglePlayAdapter adapter() {
    return GooglePlayAdapter(ReadOnlyHTTPClient(),
                             [] { return QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()); });
}

HttpHeaders pushHeaders(const QString& query = QStringLiteral("token=s3cret%2Btoken")) {
    return {{QStringLiteral("content-type"), QStringLiteral("application/json")},
            {QStringLiteral("x-kestrel-query"), query}};
}

QByteArray envelope(const QByteArray& notification, const char* idMember = "messageId") {
    nlohmann::json message = {{"data", notification.toBase64().toStdString()}};
    if (idMember != nullptr) {
        message[idMember] = "m-1";
    }
    return QByteArray::fromStdString(nlohmann::json{{"message", message}, {"subscription", "s"}}.dump());
}

const QByteArray renewal = R"({"packageName":"com.example.app","eventTimeMillis":"1767225600123",
    "subscriptionNotification":{"notificationType":2,"purchaseToken":"tok-1"}})";

std::optional<ProviderError> failureOf(const HttpHeaders& headers, const QByteArray& body,
                                       const std::optional<QByteArray>& storedSecret) {
    try {
        adapter().verifyAndParse(headers, body, storedSecret);
        return std::nullopt;
    } catch (const ProviderError& error) {
        return error;
    }
}

TEST(GooglePlayPush, URLTokenMustEqualTheTrimmedSecret) {
    struct Case {
        const char* name;
        std::optional<HttpHeaders> headers;
        std::optional<QByteArray> secret;
        std::optional<ProviderError> failure;
    };
    const Case cases[] = {
        {"matches the secret without its line break", pushHeaders(), secret, std::nullopt},
        {"no secret", pushHeaders(), std::nullopt, ProviderError::missingSecret()},
        {"blank secret against an empty token", pushHeaders("token="), QByteArray(" \n"),
         ProviderError::missingSecret()},
        {"no query", HttpHeaders{}, secret, ProviderError::missingHeader("token (push URL)")},
        {"query without token", pushHeaders("env=sandbox"), secret,
         ProviderError::missingHeader("token (push URL)")},
        {"token name is case-sensitive", pushHeaders("TOKEN=s3cret%2Btoken"), secret,
         ProviderError::missingHeader("token (push URL)")},
        {"last byte differs", pushHeaders("token=s3cret%2Btokem"), secret, ProviderError::invalidSignature()},
        {"prefix of the secret", pushHeaders("token=s3cret"), secret, ProviderError::invalidSignature()},
        {"longer than the secret", pushHeaders("token=s3cret%2Btoken2"), secret,
         ProviderError::invalidSignature()},
        {"plus written as is", pushHeaders("token=s3cret+token"), secret, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(failureOf(*testCase.headers, envelope(renewal), testCase.secret), testCase.failure);
    }
}

TEST(GooglePlayPush, EnvelopeAndNotificationMustBeReadable) {
    struct Case {
        const char* name;
        QByteArray body;
        const char* detail;
    };
    const Case cases[] = {
        {"body not JSON", "message=1", "not JSON"},
        {"no message", R"({"subscription":"s"})", "no message.data"},
        {"data not text", R"({"message":{"data":7}})", "no message.data"},
        {"data not base64", R"({"message":{"data":"e30 ="}})", "no message.data"},
        {"data without padding", R"({"message":{"data":"e30"}})", "no message.data"},
        {"data not JSON", R"({"message":{"data":"bm90IGpzb24="}})", "not JSON"},
        {"test notification without package", envelope(R"({"testNotification":{"version":"1.0"}})"),
         "missing packageName"},
        {"package not text", envelope(R"({"packageName":5})"), "missing packageName"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(failureOf(pushHeaders(), testCase.body, secret),
                  ProviderError::malformedPayload(QString::fromLatin1(testCase.detail)));
    }
}

TEST(GooglePlayPush, MessageIdentifierWithAStableFallback) {
    const auto idOf = [](const QByteArray& body) {
        const auto drafts = adapter().verifyAndParse(pushHeaders(), body, secret);
        return drafts.isEmpty() ? QString() : drafts.first().providerEventID;
    };
    EXPECT_EQ(idOf(envelope(renewal)), "m-1");
    EXPECT_EQ(idOf(envelope(renewal, "message_id")), "m-1");
    const QByteArray withoutID = envelope(renewal, nullptr);
    EXPECT_EQ(idOf(withoutID), sha256Hex(sha256Digest(withoutID)));
    EXPECT_EQ(idOf(withoutID), idOf(withoutID)) << "a redelivery maps to the same sale";
    EXPECT_NE(idOf(withoutID), idOf(envelope(R"({"packageName":"com.example.app",
        "subscriptionNotification":{"notificationType":2,"purchaseToken":"tok-2"}})",
                                             nullptr)));
}

struct Expected {
    SaleKind kind;
    std::optional<QString> lookup;
    std::optional<QString> dedupeKey;
    SaleEnvironment environment = SaleEnvironment::production;
    std::optional<QString> productName = std::nullopt;
};

TEST(GooglePlayPush, EachNotificationKindMapsToAtMostOneDraft) {
    struct Case {
        const char* name;
        const char* members; // besides "packageName"
        std::optional<Expected> expected;
    };
    const Case cases[] = {
        {"test notification wins",
         R"("testNotification":{},"subscriptionNotification":{"notificationType":4,"purchaseToken":"t"})",
         Expected{SaleKind::other, std::nullopt, std::nullopt, SaleEnvironment::test}},
        {"null test notification does not count",
         R"("testNotification":null,"subscriptionNotification":{"notificationType":4,"purchaseToken":"t"})",
         Expected{SaleKind::subscriptionStarted, "com.example.app|sub:t", std::nullopt}},
        {"recovered", R"("subscriptionNotification":{"notificationType":1,"purchaseToken":"t"})",
         Expected{SaleKind::renewal, "com.example.app|sub:t", std::nullopt}},
        {"renewed", R"("subscriptionNotification":{"notificationType":2,"purchaseToken":"t"})",
         Expected{SaleKind::renewal, "com.example.app|sub:t", std::nullopt}},
        {"canceled", R"("subscriptionNotification":{"notificationType":3,"purchaseToken":"t"})",
         Expected{SaleKind::cancellation, std::nullopt, "cancel:gp:t"}},
        {"purchased, type as text",
         R"("subscriptionNotification":{"notificationType":"4","purchaseToken":"t"})",
         Expected{SaleKind::subscriptionStarted, "com.example.app|sub:t", std::nullopt}},
        {"on hold", R"("subscriptionNotification":{"notificationType":5,"purchaseToken":"t"})", std::nullopt},
        {"no type", R"("subscriptionNotification":{"purchaseToken":"t"})", std::nullopt},
        {"unmapped subscription stops there",
         R"("subscriptionNotification":{"notificationType":12,"purchaseToken":"t"},"voidedPurchaseNotification":{"orderId":"GPA.1"})",
         std::nullopt},
        {"subscription without token", R"("subscriptionNotification":{"notificationType":4})", std::nullopt},
        {"subscription without token falls through",
         R"("subscriptionNotification":{"notificationType":4},"oneTimeProductNotification":{"notificationType":1,"purchaseToken":"p"})",
         Expected{SaleKind::purchase, "com.example.app|otp:p", std::nullopt}},
        {"one-time purchase",
         R"("oneTimeProductNotification":{"notificationType":1,"purchaseToken":"p","sku":"coins_100"})",
         Expected{SaleKind::purchase, "com.example.app|otp:p", std::nullopt, SaleEnvironment::production,
                  "coins_100"}},
        {"one-time canceled", R"("oneTimeProductNotification":{"notificationType":2,"purchaseToken":"p"})",
         std::nullopt},
        {"voided", R"("voidedPurchaseNotification":{"orderId":"GPA.1","purchaseToken":"p"})",
         Expected{SaleKind::refund, "com.example.app|order:GPA.1", "refund:gp:GPA.1"}},
        {"voided without order", R"("voidedPurchaseNotification":{"purchaseToken":"p"})", std::nullopt},
        {"nothing known", R"("version":"1.0")", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto notification = JSONValue::parse(
            QByteArray(R"({"packageName":"com.example.app","eventTimeMillis":1767225600123,)") +
            testCase.members + "}");
        ASSERT_TRUE(notification);
        const auto drafts = GooglePlayAdapter::parsePush(*notification, "m-7");
        if (!testCase.expected) {
            EXPECT_TRUE(drafts.isEmpty());
            continue;
        }
        ASSERT_EQ(drafts.size(), 1);
        SaleEventDraft expected;
        expected.provider = ProviderKind::googlePlay;
        expected.providerEventID = "m-7";
        expected.kind = testCase.expected->kind;
        expected.environment = testCase.expected->environment;
        expected.occurredAt = QDateTime::fromMSecsSinceEpoch(1767225600123, QTimeZone::utc());
        expected.lookup = testCase.expected->lookup;
        expected.dedupeKey = testCase.expected->dedupeKey;
        expected.productName = testCase.expected->productName;
        EXPECT_EQ(drafts.first(), expected);
    }
}

TEST(GooglePlayPush, EventTimeFromNumberOrTextElseNow) {
    const auto occurredAt = [](const char* eventTime) {
        const auto notification =
            JSONValue::parse(QByteArray(R"({"packageName":"p",)") + eventTime + R"("testNotification":{}})");
        return GooglePlayAdapter::parsePush(*notification, "m").first().occurredAt;
    };
    const auto exact = QDateTime::fromMSecsSinceEpoch(1767225600123, QTimeZone::utc());
    EXPECT_EQ(occurredAt(R"("eventTimeMillis":1767225600123,)"), exact);
    EXPECT_EQ(occurredAt(R"("eventTimeMillis":"1767225600123",)"), exact);
    for (const char* unreadable : {"", R"("eventTimeMillis":"soon",)", R"("eventTimeMillis":"1e400",)"}) {
        SCOPED_TRACE(unreadable);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime dated = occurredAt(unreadable);
        EXPECT_GE(dated, before);
        EXPECT_LE(dated, QDateTime::currentDateTimeUtc());
    }
}

} // namespace
