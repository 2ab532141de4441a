/*
 * Gives a key verdict its sentence for the user and its JSON form, and reads that form back. All
 * of this goes by which alternative the variant holds: toJson uses its index to look up the member
 * name, and fromJson turns the name it finds back into an index and calls the matching maker.
 * Input of the wrong shape ends in fail, which throws KeyAuditDecodingError.
 */
#include "providers/keyaudit.h"

#include <array>

namespace {

// The order must match the alternatives of the variant and the case numbers in fromJson. If one of
// the three is reordered alone, a verdict is saved or read under another one's name.
constexpr std::array<const char*, 5> caseNames = {
    "verifiedReadOnly", "restrictedUnverified", "fullAccessProviderLimitation", "rejected", "notApplicable"};

const QString productName = QStringLiteral("Pennyloft");

[[noreturn]] void fail(const QString& text) {
    throw KeyAuditDecodingError(text);
}

} // namespace

QString KeyAudit::explanation() const {
    // std::visit needs a call operator for each alternative, so a new verdict doesn't compile
    // until it has a sentence here.
    struct Explain {
        QString operator()(const VerifiedReadOnly& v) const {
            return QStringLiteral("We checked this key's permissions: read only (") +
                   v.scopes.join(QStringLiteral(", ")) + QStringLiteral(").");
        }
        QString operator()(const RestrictedUnverified&) const {
            return QStringLiteral(
                "This is a restricted key type. The provider doesn't let us list its permissions, "
                "so make sure only read permissions are enabled.");
        }
        QString operator()(const FullAccessProviderLimitation&) const {
            return QStringLiteral("This provider doesn't offer read-only keys. ") + productName +
                   QStringLiteral(
                       " only ever sends read requests, but consider webhook-only mode (no key needed).");
        }
        QString operator()(const Rejected& r) const { return r.reason; }
        QString operator()(const NotApplicable&) const {
            return QStringLiteral("Webhook-only mode: ") + productName +
                   QStringLiteral(
                       " never holds an API key for this source, just a signing secret to verify events.");
        }
    };
    return std::visit(Explain{}, verdict);
}

nlohmann::json KeyAudit::toJson() const {
    nlohmann::json body = nlohmann::json::object();
    // Two verdicts carry data and the others write an empty object: a single scope "read" gives
    // {"verifiedReadOnly":{"scopes":["read"]}}, while notApplicable gives {"notApplicable":{}}.
    if (const auto* v = std::get_if<VerifiedReadOnly>(&verdict)) {
        nlohmann::json scopes = nlohmann::json::array();
        for (const QString& scope : v->scopes)
            scopes.push_back(scope.toStdString());
        body["scopes"] = scopes;
    } else if (const auto* r = std::get_if<Rejected>(&verdict)) {
        body["reason"] = r->reason.toStdString();
    }
    return nlohmann::json{{caseNames[verdict.index()], body}};
}

KeyAudit KeyAudit::fromJson(const nlohmann::json& json) {
    if (!json.is_object())
        fail(QStringLiteral("Expected a JSON object."));
    // The loop counts over all names instead of stopping at the first, so an object naming two
    // verdicts is refused just like an empty one. Members with other names are ignored.
    int found = -1;
    int count = 0;
    for (size_t i = 0; i < caseNames.size(); ++i) {
        if (json.contains(caseNames[i])) {
            found = static_cast<int>(i);
            ++count;
        }
    }
    if (count != 1)
        fail(QStringLiteral("Invalid number of keys found, expected one."));
    // Indexing a const JSON object with a missing key is undefined, so this relies on the count of
    // one above. The contains checks on body below are there for the same reason.
    const nlohmann::json& body = json[caseNames[static_cast<size_t>(found)]];
    if (!body.is_object())
        fail(QStringLiteral("Expected a JSON object for ") +
             QString::fromLatin1(caseNames[static_cast<size_t>(found)]) + u'.');
    switch (found) {
    case 0: {
        if (!body.contains("scopes") || !body["scopes"].is_array())
            fail(QStringLiteral("Expected an array of strings for scopes."));
        QStringList scopes;
        for (const auto& scope : body["scopes"]) {
            if (!scope.is_string())
                fail(QStringLiteral("Expected an array of strings for scopes."));
            scopes.append(QString::fromStdString(scope.get<std::string>()));
        }
        return verifiedReadOnly(scopes);
    }
    case 1:
        return restrictedUnverified();
    case 2:
        return fullAccessProviderLimitation();
    case 3:
        if (!body.contains("reason") || !body["reason"].is_string())
            fail(QStringLiteral("Expected a string for reason."));
        return rejected(QString::fromStdString(body["reason"].get<std::string>()));
    // Only index 4, notApplicable, is left to arrive here.
    default:
        return notApplicable();
    }
}
