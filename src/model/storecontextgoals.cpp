/*
 * Keeps revenue goals in the revenue_goal table and turns its rows into RevenueGoal values and
 * back. The queries and both write statements are built from goalColumns, so readGoal and bindGoal
 * must list the fields in that same order. An edit fetches the goal through goal() and hands it to
 * the caller's callback.
 */
#include "model/storecontext.h"

#include "model/storestatements.h"

using namespace storesql;

namespace {

constexpr const char* goalColumns =
    "id, app_id, period_raw, target_minor, currency, created_at, celebrate, reached_keys";

RevenueGoal readGoal(SQLite::Statement& statement) {
    Row row(statement);
    RevenueGoal goal;
    goal.id = row.uuid();
    // A goal may name no app, so this column can be null.
    goal.appID = row.optionalUuid();
    goal.periodRaw = row.text();
    goal.targetMinor = row.integer();
    goal.currency = row.text();
    goal.createdAt = row.date();
    goal.celebrate = row.flag();
    // The whole list sits in the single reached_keys column, so a goal is always one row.
    goal.reachedKeys = row.list();
    return goal;
}

void bindGoal(SQLite::Statement& statement, const RevenueGoal& goal) {
    Binder(statement) << goal.id << goal.appID << goal.periodRaw << goal.targetMinor << goal.currency
                      << goal.createdAt << goal.celebrate << goal.reachedKeys;
}

} // namespace

void StoreContext::insert(const RevenueGoal& goal) {
    static const std::string sql = insertSQL("revenue_goal", goalColumns);
    change(sql, [&](SQLite::Statement& s) { bindGoal(s, goal); });
}

void StoreContext::update(const RevenueGoal& goal) {
    static const std::string sql = updateSQL("revenue_goal", goalColumns);
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindGoal(s, goal); })); });
}

std::optional<RevenueGoal> StoreContext::editGoal(const QUuid& id,
                                                  const std::function<void(RevenueGoal&)>& change) {
    return edit(&StoreContext::goal, id, change);
}

void StoreContext::removeGoal(const QUuid& id) {
    change("DELETE FROM revenue_goal WHERE id = ?", [&](SQLite::Statement& s) { Binder(s) << id; });
}

std::optional<RevenueGoal> StoreContext::goal(const QUuid& id) const {
    return first(select(*m_statements,
                        std::string("SELECT ") + goalColumns + " FROM revenue_goal WHERE id = ?", readGoal,
                        [&](Binder& b) { b << id; }));
}

std::vector<RevenueGoal> StoreContext::goals() const {
    // rowid normally grows with each insert, so goals come in the order they were added;
    // created_at plays no part.
    return select(*m_statements, std::string("SELECT ") + goalColumns + " FROM revenue_goal ORDER BY rowid",
                  readGoal);
}
