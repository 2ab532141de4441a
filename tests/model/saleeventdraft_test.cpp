/*
 * Checks what a draft of a sale keeps and reveals: the masking of customer addresses, equality and
 * identity between drafts, and the JSON form. The tests start from one sample draft and alter a
 * single aspect, so a failure points at that aspect. The JSON tests write a draft, compare the
 * exact text, and then read back both intact and damaged versions.
 */
#include "model/maskedemail.h"
#include "model/saleeventdraft.h"
#include "model/saleidentity.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Some optionals are filled and others left empty, so the JSON tests cover both. The time has 250
// ms, which would be lost if only whole seconds were written.
SaleEventDraft sampleDraft() {
    return SaleEventDraft{
        .provider = ProviderKind::paddle,
        .providerEventID = "evt_1",
        .kind = SaleKind::renewal,
        .amountMinor = 1999,
        .currency = "EUR",
        .country = QString("DE"),
        .productName = std::nullopt,
        .environment = SaleEnvironment::sandbox,
        .occurredAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC),
        .dedupeKey = QString("k"),
        .customerHint = std::nullopt,
        .lookup = std::nullopt,
    };
}

} // namespace

TEST(MaskedEmail, KeepsTheFirstCharacterAndEverythingAfterTheFirstAt) {
    struct Case {
        std::optional<QString> input;
        std::optional<QString> expected;
    };
    // Without an at sign, or with nothing before or after it, there is no masked form at all. The
    // cut is made at the first at sign, so "x@y@z" keeps "@y@z". The number of dots is fixed and
    // does not show how long the name was.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QString(""), std::nullopt},
        {QString("@"), std::nullopt},
        {QString("plain"), std::nullopt},
        {QString("@example.com"), std::nullopt},
        {QString("anna@"), std::nullopt},
        {QString("a@b"), QString::fromUtf8("a•••@b")},
        {QString("anna@Example.COM"), QString::fromUtf8("a•••@Example.COM")},
        {QString("x@y@z"), QString::fromUtf8("x•••@y@z")},
        // A letter with a combining accent and a flag emoji stay whole.
        {QString::fromUtf8("e\u0301lise@mail.fr"), QString::fromUtf8("e\u0301•••@mail.fr")},
        {QString::fromUtf8("🇫🇷bob@mail.fr"), QString::fromUtf8("🇫🇷•••@mail.fr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.value_or("<none>").toStdString());
        EXPECT_EQ(maskedEmail(c.input), c.expected);
    }
}

TEST(SaleEventDraft, DraftsDifferingOnlyInHintShareTheSaleID) {
    SaleEventDraft a = sampleDraft();
    SaleEventDraft b = a;
    b.customerHint = QString::fromUtf8("a•••@b");
    // The hint counts for equality and hash, but the ID is computed from provider and event ID
    // alone, so a draft that gains a hint still maps to the same sale.
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(saleEventID(a.provider, a.providerEventID), saleEventID(b.provider, b.providerEventID));
}

TEST(SaleEventDraft, JsonRoundTripLeavesOutEmptyOptionals) {
    const SaleEventDraft draft = sampleDraft();
    const auto json = toJson(draft);
    // Comparing the whole text pins the key order as well: it follows the fields, and optionals
    // without a value are left out instead of being written as null.
    EXPECT_EQ(json.dump(),
              R"({"provider":"paddle","providerEventID":"evt_1","kind":"renewal","amountMinor":1999,)"
              R"("currency":"EUR","country":"DE","environment":"sandbox",)"
              R"("occurredAt":"2023-11-14T22:13:20.250Z","dedupeKey":"k"})");
    EXPECT_EQ(draftFromJson(nlohmann::json::parse(json.dump())), draft);
}

TEST(SaleEventDraft, JsonReadingRejectsBadShapes) {
    const std::string good = toJson(sampleDraft()).dump();
    struct Case {
        const char* name;
        std::string text;
        bool readable;
    };
    // Builds one variant of the good text by parsing a new copy for each call, so changes do not
    // add up from case to case.
    auto with = [&](const char* key, const nlohmann::json& value) {
        auto json = nlohmann::json::parse(good);
        if (value.is_discarded())
            json.erase(key);
        else
            json[key] = value;
        return json.dump();
    };
    // A discarded value marks a key to be removed. Null could not serve for that, because a key
    // that is present but null is a case of its own.
    const nlohmann::json drop = nlohmann::json(nlohmann::json::value_t::discarded);
    // Null is fine for an optional and extra keys are ignored, but a required key must be present
    // with the right type. The large number is 2^64 - 1, which does not fit a signed 64-bit amount
    // and must be refused rather than wrapped.
    const Case cases[] = {
        {"as written", good, true},
        {"null optional", with("country", nullptr), true},
        {"unknown key ignored", with("extra", 1), true},
        {"missing kind", with("kind", drop), false},
        {"unknown provider", with("provider", "Stripe"), false},
        {"amount as text", with("amountMinor", "1999"), false},
        {"amount beyond 64 bits", with("amountMinor", 18446744073709551615ULL), false},
        {"optional of wrong type", with("country", 49), false},
        {"not an object", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftFromJson(nlohmann::json::parse(c.text)).has_value(), c.readable);
    }
}
