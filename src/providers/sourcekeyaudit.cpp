#include "providers/sourcekeyaudit.h"

#include "model/source.h"

KeyAudit keyAudit(const Source& source) {
    if (!source.keyAuditData)
        return KeyAudit::notApplicable();
    const nlohmann::json json = nlohmann::json::parse(source.keyAuditData->toStdString(), nullptr, false);
    try {
        return KeyAudit::fromJson(json);
    } catch (const KeyAuditDecodingError&) {
        return KeyAudit::notApplicable();
    }
}

void setKeyAudit(Source& source, const KeyAudit& audit) {
    source.keyAuditData = QByteArray::fromStdString(audit.toJson().dump());
}
