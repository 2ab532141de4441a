/*
 * Normalises a draft's amount, hashes drafts, and carries them to and from JSON. Writing and
 * reading share key names and case texts, so a field added to one side belongs in the other and in
 * the hash. Reading checks required fields first, then the time, then optional fields, and yields
 * either a complete draft or nothing.
 */
#include "model/saleeventdraft.h"

#include <QHash>

#include <limits>

namespace {

// Absent and null both mean no value, while any other non-string clears `ok`. The flag is never
// set back to true, so one flag can cover several calls.
std::optional<QString> optionalText(const nlohmann::json& json, const char* key, bool& ok) {
    // The contains() test must come first, because indexing a const JSON object with a missing key
    // is undefined.
    if (!json.contains(key) || json[key].is_null())
        return std::nullopt;
    if (!json[key].is_string()) {
        ok = false;
        return std::nullopt;
    }
    return QString::fromStdString(json[key].get<std::string>());
}

// Unlike the optional reader, null counts as missing here. An empty string is accepted, which lets
// a draft without a currency survive the round trip.
std::optional<QString> requiredText(const nlohmann::json& json, const char* key) {
    if (!json.contains(key) || !json[key].is_string())
        return std::nullopt;
    return QString::fromStdString(json[key].get<std::string>());
}

template <typename E> std::optional<E> requiredCase(const nlohmann::json& json, const char* key) {
    const auto text = requiredText(json, key);
    return text ? fromStoredText<E>(*text) : std::nullopt;
}

void putOptional(nlohmann::ordered_json& json, const char* key, const std::optional<QString>& value) {
    if (value)
        json[key] = value->toStdString();
}

} // namespace

std::optional<qint64> SaleEventDraft::signedAmountMinor() const {
    // Negating the minimum would overflow, as the largest positive value is one smaller in
    // magnitude.
    if (amountMinor == std::numeric_limits<qint64>::min())
        return std::nullopt;
    const qint64 magnitude = amountMinor < 0 ? -amountMinor : amountMinor;
    // The incoming sign is dropped: refunds of 500 and -500 both give -500, and a purchase of -500
    // gives 500.
    return isReversal(kind) ? -magnitude : magnitude;
}

// Each optional contributes its text and whether it is present, so a missing value and an empty
// string hash differently, as they compare differently. The time enters as an instant because
// QDateTime equality ignores the time zone used to express it.
size_t qHash(const SaleEventDraft& d, size_t seed) noexcept {
    seed = qHashMulti(seed, static_cast<int>(d.provider), d.providerEventID, static_cast<int>(d.kind),
                      d.amountMinor, d.currency, d.country.value_or(QString()), d.country.has_value());
    seed = qHashMulti(seed, d.productName.value_or(QString()), d.productName.has_value(),
                      static_cast<int>(d.environment), d.occurredAt.toMSecsSinceEpoch());
    return qHashMulti(seed, d.dedupeKey.value_or(QString()), d.dedupeKey.has_value(),
                      d.customerHint.value_or(QString()), d.customerHint.has_value(),
                      d.lookup.value_or(QString()), d.lookup.has_value());
}

nlohmann::ordered_json toJson(const SaleEventDraft& draft) {
    nlohmann::ordered_json json;
    json["provider"] = storedText(draft.provider).toStdString();
    json["providerEventID"] = draft.providerEventID.toStdString();
    json["kind"] = storedText(draft.kind).toStdString();
    // Written with the sign as reported; signedAmountMinor() is not applied here.
    json["amountMinor"] = draft.amountMinor;
    json["currency"] = draft.currency.toStdString();
    putOptional(json, "country", draft.country);
    putOptional(json, "productName", draft.productName);
    json["environment"] = storedText(draft.environment).toStdString();
    // Converted to UTC first so that the text carries its zone and reads back as the same instant.
    json["occurredAt"] = draft.occurredAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    putOptional(json, "dedupeKey", draft.dedupeKey);
    putOptional(json, "customerHint", draft.customerHint);
    putOptional(json, "lookup", draft.lookup);
    return json;
}

std::optional<SaleEventDraft> draftFromJson(const nlohmann::json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto provider = requiredCase<ProviderKind>(json, "provider");
    const auto eventID = requiredText(json, "providerEventID");
    const auto kind = requiredCase<SaleKind>(json, "kind");
    const auto currency = requiredText(json, "currency");
    const auto environment = requiredCase<SaleEnvironment>(json, "environment");
    const auto occurredText = requiredText(json, "occurredAt");
    // Fractional numbers such as 5.0 are refused. The library holds non-negative parsed integers
    // as unsigned, so values above the signed maximum are caught here before get<qint64>() could
    // wrap them to negative.
    if (!provider || !eventID || !kind || !currency || !environment || !occurredText ||
        !json.contains("amountMinor") || !json["amountMinor"].is_number_integer() ||
        (json["amountMinor"].is_number_unsigned() &&
         json["amountMinor"].get<std::uint64_t>() >
             static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())))
        return std::nullopt;
    // Text of the right JSON type can still be no date, so validity needs its own check.
    const QDateTime occurredAt = QDateTime::fromString(*occurredText, Qt::ISODateWithMs);
    if (!occurredAt.isValid())
        return std::nullopt;

    bool ok = true;
    // Braced initialisers run in order, so all five optional reads have finished before `ok` is
    // tested.
    SaleEventDraft draft{
        .provider = *provider,
        .providerEventID = *eventID,
        .kind = *kind,
        .amountMinor = json["amountMinor"].get<qint64>(),
        .currency = *currency,
        .country = optionalText(json, "country", ok),
        .productName = optionalText(json, "productName", ok),
        .environment = *environment,
        .occurredAt = occurredAt,
        .dedupeKey = optionalText(json, "dedupeKey", ok),
        .customerHint = optionalText(json, "customerHint", ok),
        .lookup = optionalText(json, "lookup", ok),
    };
    // One optional field of the wrong type rejects the whole draft instead of being silently
    // dropped.
    if (!ok)
        return std::nullopt;
    return draft;
}
