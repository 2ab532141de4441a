/*
 * Keeps the rows of the source table: adds, changes, removes and looks them up. One column list
 * feeds the generated INSERT and UPDATE as well as the SELECTs, while bindSource and readSource go
 * through the same columns purely by position. A new column therefore has to be added at the same
 * place in all three. Lookups of a single source read a list through select and take its front
 * with first.
 */
#include "model/storecontext.h"

#include "model/storestatements.h"

using namespace storesql;

namespace {

// The id has to stay first, as updateSQL matches the row by ?1 and assigns only the rest. Names
// are parted by a comma and exactly one space, which columnNames relies on.
constexpr const char* sourceColumns =
    "id, app_id, provider_raw, mode_raw, relay_endpoint_id, keychain_ref, key_audit_data, last_event_at, "
    "poll_cursor, status_raw, status_message, is_primary, created_at, extras_data, forward_url, "
    "forward_sandbox_url";

// Each Row call takes the next column, NULL or not. Swapping providerRaw and modeRaw here would
// still compile and silently exchange their values.
Source readSource(SQLite::Statement& statement) {
    Row row(statement);
    Source source;
    source.id = row.uuid();
    source.appID = row.optionalUuid();
    source.providerRaw = row.text();
    source.modeRaw = row.text();
    source.relayEndpointID = row.optionalText();
    source.keychainRef = row.text();
    source.keyAuditData = row.optionalBytes();
    source.lastEventAt = row.optionalDate();
    source.pollCursor = row.optionalText();
    source.statusRaw = row.text();
    source.statusMessage = row.optionalText();
    source.isPrimary = row.flag();
    source.createdAt = row.date();
    source.extrasData = row.optionalBytes();
    source.forwardURL = row.optionalText();
    source.forwardSandboxURL = row.optionalText();
    return source;
}

// Parameters are numbered from 1 in this order: id is ?1, isPrimary ?12, forwardSandboxURL ?16. An
// empty optional binds NULL and still uses up its number.
void bindSource(SQLite::Statement& statement, const Source& source) {
    Binder(statement) << source.id << source.appID << source.providerRaw << source.modeRaw
                      << source.relayEndpointID << source.keychainRef << source.keyAuditData
                      << source.lastEventAt << source.pollCursor << source.statusRaw << source.statusMessage
                      << source.isPrimary << source.createdAt << source.extrasData << source.forwardURL
                      << source.forwardSandboxURL;
}

} // namespace

void StoreContext::insert(const Source& source) {
    static const std::string sql = insertSQL("source", sourceColumns);
    change(sql, [&](SQLite::Statement& s) { bindSource(s, source); });
}

void StoreContext::update(const Source& source) {
    static const std::string sql = updateSQL("source", sourceColumns);
    // SQLite does not treat an UPDATE that matches no row as an error, so requireRow turns a count
    // of 0 into missingRecord.
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindSource(s, source); })); });
}

std::optional<Source> StoreContext::editSource(const QUuid& id, const std::function<void(Source&)>& change) {
    return edit(&StoreContext::source, id, change);
}

void StoreContext::removeSource(const QUuid& id) {
    change("DELETE FROM source WHERE id = ?", [&](SQLite::Statement& s) { Binder(s) << id; });
}

std::optional<Source> StoreContext::source(const QUuid& id) const {
    return first(select(*m_statements, std::string("SELECT ") + sourceColumns + " FROM source WHERE id = ?",
                        readSource, [&](Binder& b) { b << id; }));
}

// If several sources share the endpoint id, the one created first wins.
std::optional<Source> StoreContext::sourceForRelayEndpoint(const QString& relayEndpointID) const {
    return first(select(*m_statements,
                        std::string("SELECT ") + sourceColumns +
                            " FROM source WHERE relay_endpoint_id = ? ORDER BY created_at",
                        readSource, [&](Binder& b) { b << relayEndpointID; }));
}

std::vector<Source> StoreContext::sources() const {
    return select(*m_statements, std::string("SELECT ") + sourceColumns + " FROM source ORDER BY created_at",
                  readSource);
}

// A source whose app_id is NULL never equals the parameter, so it is left out here; the overload
// without an argument includes it.
std::vector<Source> StoreContext::sources(const QUuid& appID) const {
    return select(*m_statements,
                  std::string("SELECT ") + sourceColumns +
                      " FROM source WHERE app_id = ? ORDER BY created_at",
                  readSource, [&](Binder& b) { b << appID; });
}
