/*
 * Pulls one string member out of JSON text without throwing on malformed input; a failed check
 * gives no value.
 */
#include "wizard/serviceaccountemail.h"

#include <nlohmann/json.hpp>

std::optional<QString> serviceAccountEmail(const QString& keyText) {
    if (keyText.isEmpty())
        return std::nullopt;
    const QByteArray bytes = keyText.toUtf8();
    // The final false turns parse exceptions off: broken text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto email = json.find("client_email");
    if (email == json.end() || !email->is_string())
        return std::nullopt;
    return QString::fromStdString(email->get<std::string>());
}
