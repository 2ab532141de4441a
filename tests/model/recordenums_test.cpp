/*
 * Pins the stored texts of the model's enums and of SourceStatus. Reading with fromStoredText
 * gives no value for a text that is not an exact match, and storedText writes the text that reads
 * back. SourceStatus instead turns texts it does not know into waiting. Because these texts are
 * what records hold, a failure here means existing data would be read differently.
 */
#include "model/providerkind.h"
#include "model/recordenums.h"
#include "model/sourcestatus.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(RecordEnums, TextsAreExactCaseNames) {
    struct Case {
        const char* text;
        std::optional<SaleKind> kind;
    };
    // Matching is case-sensitive and does not trim, so a near miss such as "Refund" or "refund "
    // yields no value instead of the closest case.
    const Case cases[] = {
        {"refund", SaleKind::refund},
        {"Refund", std::nullopt},
        {"REFUND", std::nullopt},
        {" refund", std::nullopt},
        {"refund ", std::nullopt},
        {"", std::nullopt},
        {"trialConverted", SaleKind::trialConverted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromStoredText<SaleKind>(QString::fromUtf8(c.text)), c.kind);
    }
    EXPECT_EQ(fromStoredText<ProviderKind>(u"Stripe"), std::nullopt);
    EXPECT_EQ(fromStoredText<ProviderKind>(u""), std::nullopt);
    EXPECT_EQ(fromStoredText<ProviderKind>(u"dodoPayments"), ProviderKind::dodoPayments);
    EXPECT_EQ(fromStoredText<SourceMode>(u"webhookAndAPI"), SourceMode::webhookAndAPI);
    // The stored text is "iOS", so the all-lowercase form must not be accepted.
    EXPECT_EQ(fromStoredText<AppPlatform>(u"ios"), std::nullopt);
}

TEST(RecordEnums, AllCasesRoundTripInDeclarationOrder) {
    QStringList kinds;
    for (SaleKind kind : allCases<SaleKind>())
        kinds << storedText(kind);
    // The joined string fixes both the texts and the order of allCases, so adding, renaming or
    // moving a case fails here until the list is changed on purpose.
    EXPECT_EQ(kinds.join(','),
              "purchase,subscriptionStarted,renewal,trialStarted,trialConverted,refund,chargeback,"
              "cancellation,other");

    QStringList providers;
    for (ProviderKind kind : allCases<ProviderKind>()) {
        EXPECT_EQ(fromStoredText<ProviderKind>(storedText(kind)), kind);
        // Each entry reads text=display name followed directly by the colour, for example
        // "polar=Polar#0062FF".
        providers << storedText(kind) + '=' + displayName(kind) + brandColorHex(kind);
    }
    EXPECT_EQ(
        providers.join(','),
        "stripe=Stripe#635BFF,appStore=App Store#0D96F6,revenueCat=RevenueCat#F2545B,polar=Polar#0062FF,"
        "lemonSqueezy=Lemon Squeezy#FFC233,paddle=Paddle#3D3DFF,creem=Creem#111111,"
        "dodoPayments=Dodo Payments#1F8F5F,razorpay=Razorpay#3395FF,shopify=Shopify#5E8E3E,"
        "whop=Whop#FA4616,googlePlay=Google Play#01875F");

    QStringList environments;
    for (SaleEnvironment e : allCases<SaleEnvironment>())
        environments << storedText(e);
    EXPECT_EQ(environments.join(','), "production,sandbox,test");
    QStringList platforms;
    for (AppPlatform p : allCases<AppPlatform>())
        platforms << storedText(p);
    EXPECT_EQ(platforms.join(','), "web,iOS,macOS,android,other");
}

TEST(RecordEnums, ReversalsAndApplePlatforms) {
    for (SaleKind kind : allCases<SaleKind>()) {
        SCOPED_TRACE(storedText(kind).toStdString());
        // The loop runs over all kinds, so a kind added later is expected not to be a reversal
        // until it is named here.
        EXPECT_EQ(isReversal(kind), kind == SaleKind::refund || kind == SaleKind::chargeback);
    }
    for (AppPlatform platform : allCases<AppPlatform>()) {
        SCOPED_TRACE(storedText(platform).toStdString());
        EXPECT_EQ(isApplePlatform(platform), platform == AppPlatform::iOS || platform == AppPlatform::macOS);
    }
}

TEST(SourceStatus, ReadsStoredTextWithFallbacks) {
    struct Case {
        const char* raw;
        std::optional<QString> message;
        SourceStatus expected;
    };
    // A message counts only together with "error": a stale one beside "connected" is dropped. A
    // missing message becomes "Unknown error", while an empty one is kept as empty, so the two
    // stay distinct. "Connected" with a capital is an unknown text and reads as waiting.
    const Case cases[] = {
        {"connected", std::nullopt, SourceStatus::connected()},
        {"connected", QString("stale"), SourceStatus::connected()},
        {"error", std::nullopt, SourceStatus::error("Unknown error")},
        {"error", QString(""), SourceStatus::error("")},
        {"error", QString("Webhook signature is invalid."),
         SourceStatus::error("Webhook signature is invalid.")},
        {"Connected", std::nullopt, SourceStatus::waiting()},
        {"", std::nullopt, SourceStatus::waiting()},
        {"waiting", std::nullopt, SourceStatus::waiting()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(SourceStatus::fromStored(c.raw, c.message), c.expected);
    }
}

TEST(SourceStatus, WritingClearsTheMessageUnlessError) {
    // Text and message are written as a pair, so leaving the error state also yields no message
    // and an old one cannot linger in the record.
    EXPECT_EQ(SourceStatus::error("boom").statusRaw(), "error");
    EXPECT_EQ(SourceStatus::error("boom").statusMessage(), "boom");
    EXPECT_EQ(SourceStatus::connected().statusRaw(), "connected");
    EXPECT_EQ(SourceStatus::connected().statusMessage(), std::nullopt);
    EXPECT_EQ(SourceStatus::waiting().statusRaw(), "waiting");
    EXPECT_EQ(SourceStatus::waiting().statusMessage(), std::nullopt);
}
