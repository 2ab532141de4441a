#pragma once

#include "model/providerkind.h"
#include "model/recordenums.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// One sale as a provider adapter reports it, before the pipeline stores it.
struct SaleEventDraft {
    ProviderKind provider = ProviderKind::stripe;
    QString providerEventID;
    SaleKind kind = SaleKind::other;
    qint64 amountMinor = 0; // sign not trusted; see signedAmountMinor()
    QString currency;       // empty when the payload names none
    std::optional<QString> country;
    std::optional<QString> productName;
    SaleEnvironment environment = SaleEnvironment::production;
    QDateTime occurredAt;
    std::optional<QString> dedupeKey;
    std::optional<QString> customerHint;
    std::optional<QString> lookup; // private to the adapter that must complete the draft

    bool operator==(const SaleEventDraft&) const = default;

    // The amount that gets stored: negative for refunds and chargebacks, positive otherwise. No value for
    // the most negative 64-bit count, whose magnitude does not exist; such a draft is rejected.
    std::optional<qint64> signedAmountMinor() const;
};

size_t qHash(const SaleEventDraft& draft, size_t seed = 0) noexcept;

// The twelve field names as keys; optional fields left out when empty; "occurredAt" in ISO 8601 UTC with
// milliseconds. Reading fails (no value) on a missing required key, a wrong type or an unknown case name.
nlohmann::ordered_json toJson(const SaleEventDraft& draft);
std::optional<SaleEventDraft> draftFromJson(const nlohmann::json& json);
