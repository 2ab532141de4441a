/*
 * Adds exchange rates to the fx_rate table and lists them all by id, with rateColumns fixing the
 * order of fields for both directions.
 */
#include "model/storecontext.h"

#include "model/storestatements.h"

using namespace storesql;

namespace {

constexpr const char* rateColumns = "id, base, quote, rate, day, fetched_at";

FXRate readRate(SQLite::Statement& statement) {
    Row row(statement);
    FXRate rate;
    rate.id = row.text();
    rate.base = row.text();
    rate.quote = row.text();
    rate.rate = row.real();
    rate.day = row.text();
    rate.fetchedAt = row.date();
    return rate;
}

} // namespace

void StoreContext::insert(const FXRate& rate) {
    static const std::string sql = insertSQL("fx_rate", rateColumns);
    change(sql, [&](SQLite::Statement& s) {
        // The order must match rateColumns: base and quote are both text, so a swap would go
        // unnoticed and turn the rate around.
        Binder(s) << rate.id << rate.base << rate.quote << rate.rate << rate.day << rate.fetchedAt;
    });
}

std::vector<FXRate> StoreContext::fxRates() const {
    return select(*m_statements, std::string("SELECT ") + rateColumns + " FROM fx_rate ORDER BY id",
                  readRate);
}
