/*
 * Translates between the raw texts and bytes a source record holds and the typed values callers
 * use. Getters work from the raw fields on each call and give a default for unreadable content;
 * setters change only the record in memory.
 */
#include "model/source.h"

#include <nlohmann/json.hpp>

ProviderKind Source::provider() const {
    return fromStoredText<ProviderKind>(providerRaw).value_or(ProviderKind::stripe);
}

SourceMode Source::mode() const {
    return fromStoredText<SourceMode>(modeRaw).value_or(SourceMode::webhookOnly);
}

SourceStatus Source::status() const {
    return SourceStatus::fromStored(statusRaw, statusMessage);
}

// Writes both fields together, so going from error to connected also clears the old message.
void Source::setStatus(const SourceStatus& status) {
    statusRaw = status.statusRaw();
    statusMessage = status.statusMessage();
}

std::map<QString, QString> Source::extras() const {
    if (!extrasData)
        return {};
    // With exceptions turned off, a failed parse gives a discarded value, which the object check
    // below turns into an empty map.
    const auto json = nlohmann::json::parse(extrasData->constBegin(), extrasData->constEnd(), nullptr, false);
    if (!json.is_object())
        return {};
    std::map<QString, QString> result;
    for (const auto& [key, value] : json.items()) {
        // One value that is not a string drops the whole map: {"a":"x","b":1} reads as empty.
        if (!value.is_string())
            return {};
        result.emplace(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return result;
}

void Source::setExtras(const std::map<QString, QString>& extras) {
    if (extras.empty()) {
        extrasData.reset();
        return;
    }
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : extras)
        json[key.toStdString()] = value.toStdString();
    try {
        extrasData = QByteArray::fromStdString(json.dump());
    } catch (const nlohmann::json::exception&) {
        // When dump throws, the record ends up with no extras, not with its former ones.
        extrasData.reset();
    }
}

QString sourceModeText(SourceMode mode) {
    switch (mode) {
    case SourceMode::webhookOnly:
        return QStringLiteral("Webhook only");
    case SourceMode::apiOnly:
        return QStringLiteral("API only");
    case SourceMode::webhookAndAPI:
        return QStringLiteral("Webhook + API");
    }
    return QStringLiteral("Webhook only");
}
