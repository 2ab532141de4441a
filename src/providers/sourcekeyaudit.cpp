/*
 * Stores a source's key audit as JSON text and reads it back, treating undecodable data as absent.
 */
#include "providers/sourcekeyaudit.h"

#include "model/source.h"

std::optional<KeyAudit> storedKeyAudit(const Source& source) {
    if (!source.keyAuditData)
        return std::nullopt;
    // With exceptions off, malformed text gives a discarded value instead of a parse_error, which
    // the catch below would not handle.
    const nlohmann::json json = nlohmann::json::parse(source.keyAuditData->toStdString(), nullptr, false);
    try {
        return KeyAudit::fromJson(json);
    } catch (const KeyAuditDecodingError&) {
        return std::nullopt;
    }
}

KeyAudit keyAudit(const Source& source) {
    return storedKeyAudit(source).value_or(KeyAudit::notApplicable());
}

void setKeyAudit(Source& source, const KeyAudit& audit) {
    source.keyAuditData = QByteArray::fromStdString(audit.toJson().dump());
}
