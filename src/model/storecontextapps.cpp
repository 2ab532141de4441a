/*
 * Stores tracked apps in the tracked_app table and reads them back as TrackedApp values. One
 * column list feeds the insert, the update and the queries, so appColumns, readApp and bindApp
 * have to agree on the order of the fields. Writes go through change(), lookups and lists through
 * select().
 */
#include "model/storecontext.h"

#include "model/storestatements.h"

using namespace storesql;

namespace {

constexpr const char* appColumns =
    "id, name, icon_source_url, color_hex, platform_raw, url, created_at, sort_index, "
    "notifications_enabled, sound_enabled, currency_code, currency_is_manual, icon_data";

TrackedApp readApp(SQLite::Statement& statement) {
    // Row hands out one column per call, so these reads follow appColumns exactly. Swapping two of
    // the same type, such as name and color_hex, would still compile and mix up the fields.
    Row row(statement);
    TrackedApp app;
    app.id = row.uuid();
    app.name = row.text();
    app.iconSourceURL = row.optionalUrl();
    app.colorHex = row.text();
    app.platformRaw = row.text();
    app.url = row.optionalUrl();
    app.createdAt = row.date();
    app.sortIndex = row.integer();
    app.notificationsEnabled = row.flag();
    app.soundEnabled = row.flag();
    app.currencyCode = row.optionalText();
    app.currencyIsManual = row.flag();
    app.iconData = row.optionalBytes();
    return app;
}

void bindApp(SQLite::Statement& statement, const TrackedApp& app) {
    Binder(statement) << app.id << app.name << app.iconSourceURL << app.colorHex << app.platformRaw << app.url
                      << app.createdAt << app.sortIndex << app.notificationsEnabled << app.soundEnabled
                      << app.currencyCode << app.currencyIsManual << app.iconData;
}

} // namespace

void StoreContext::insert(const TrackedApp& app) {
    static const std::string sql = insertSQL("tracked_app", appColumns);
    change(sql, [&](SQLite::Statement& s) { bindApp(s, app); });
}

void StoreContext::update(const TrackedApp& app) {
    static const std::string sql = updateSQL("tracked_app", appColumns);
    // The outcome goes to requireRow inside the write. removeApp makes no such check: deleting an
    // unknown id matches no row.
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindApp(s, app); })); });
}

std::optional<TrackedApp> StoreContext::editApp(const QUuid& id,
                                                const std::function<void(TrackedApp&)>& change) {
    // Here change is the caller's callback, which hides the member function of that name.
    return edit(&StoreContext::app, id, change);
}

void StoreContext::removeApp(const QUuid& id) {
    change("DELETE FROM tracked_app WHERE id = ?", [&](SQLite::Statement& s) { Binder(s) << id; });
}

std::optional<TrackedApp> StoreContext::app(const QUuid& id) const {
    return first(select(*m_statements, std::string("SELECT ") + appColumns + " FROM tracked_app WHERE id = ?",
                        readApp, [&](Binder& b) { b << id; }));
}

std::vector<TrackedApp> StoreContext::apps() const {
    return select(*m_statements,
                  std::string("SELECT ") + appColumns + " FROM tracked_app ORDER BY sort_index, created_at",
                  readApp);
}

qint64 StoreContext::appCount() const {
    try {
        SQLite::Statement statement(*m_database, "SELECT COUNT(*) FROM tracked_app");
        // COUNT(*) without GROUP BY yields exactly one row, 0 for an empty table, so the step's
        // result needs no check.
        statement.executeStep();
        return statement.getColumn(0).getInt64();
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}
