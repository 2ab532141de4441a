#include "model/storecontext.h"

#include "model/storestatements.h"

using namespace storesql;

namespace {

constexpr const char* saleColumns =
    "id, app_id, source_id, provider_raw, kind_raw, amount_minor, currency, amount_base_minor, "
    "base_currency, "
    "country, product_name, environment_raw, occurred_at, received_at, dedupe_key, customer_hint";

SaleEvent readSale(SQLite::Statement& statement) {
    Row row(statement);
    SaleEvent sale;
    sale.id = row.text();
    sale.appID = row.optionalUuid();
    sale.sourceID = row.optionalUuid();
    sale.providerRaw = row.text();
    sale.kindRaw = row.text();
    sale.amountMinor = row.integer();
    sale.currency = row.text();
    sale.amountBaseMinor = row.integer();
    sale.baseCurrency = row.text();
    sale.country = row.optionalText();
    sale.productName = row.optionalText();
    sale.environmentRaw = row.text();
    sale.occurredAt = row.date();
    sale.receivedAt = row.date();
    sale.dedupeKey = row.optionalText();
    sale.customerHint = row.optionalText();
    return sale;
}

void bindSale(SQLite::Statement& statement, const SaleEvent& sale) {
    Binder(statement) << sale.id << sale.appID << sale.sourceID << sale.providerRaw << sale.kindRaw
                      << sale.amountMinor << sale.currency << sale.amountBaseMinor << sale.baseCurrency
                      << sale.country << sale.productName << sale.environmentRaw << sale.occurredAt
                      << sale.receivedAt << sale.dedupeKey << sale.customerHint;
}

} // namespace

void StoreContext::insert(const SaleEvent& sale) {
    static const std::string sql = insertSQL("sale_event", saleColumns);
    write([&] {
        change(sql, [&](SQLite::Statement& s) { bindSale(s, sale); });
        change("INSERT INTO sale_count VALUES (?, 1) "
               "ON CONFLICT (environment_raw) DO UPDATE SET sales = sales + 1",
               [&](SQLite::Statement& s) { Binder(s) << sale.environmentRaw; });
    });
}

void StoreContext::update(const SaleEvent& sale) {
    static const std::string sql = updateSQL("sale_event", saleColumns);
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindSale(s, sale); })); });
}

void StoreContext::removeSale(const QString& id) {
    change("DELETE FROM sale_event WHERE id = ?", [&](SQLite::Statement& s) { Binder(s) << id; });
}

std::optional<SaleEvent> StoreContext::sale(const QString& id) const {
    return first(select(*m_statements, std::string("SELECT ") + saleColumns + " FROM sale_event WHERE id = ?",
                        readSale, [&](Binder& b) { b << id; }));
}

std::optional<SaleEvent> StoreContext::sale(const QUuid& appID, const QString& dedupeKey) const {
    return first(
        select(*m_statements,
               std::string("SELECT ") + saleColumns +
                   " FROM sale_event WHERE app_id = ? AND dedupe_key = ? ORDER BY received_at LIMIT 1",
               readSale, [&](Binder& b) { b << appID << dedupeKey; }));
}

std::vector<SaleEvent> StoreContext::sales() const {
    const MappedFile mapped(*m_database, mapsManyRows());
    return select(*m_statements,
                  std::string("SELECT ") + saleColumns + " FROM sale_event ORDER BY occurred_at DESC",
                  readSale);
}

std::vector<SaleEvent> StoreContext::sales(const QUuid& appID) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    return select(*m_statements,
                  std::string("SELECT ") + saleColumns +
                      " FROM sale_event WHERE app_id = ? ORDER BY occurred_at DESC",
                  readSale, [&](Binder& b) { b << appID; });
}

std::vector<SaleEvent> StoreContext::sales(const QDateTime& start, const QDateTime& end) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    return select(*m_statements,
                  std::string("SELECT ") + saleColumns +
                      " FROM sale_event WHERE occurred_at >= ? AND occurred_at < ? ORDER BY occurred_at DESC",
                  readSale, [&](Binder& b) { b << start << end; });
}

std::vector<SaleEvent> StoreContext::salesOldestFirst(const std::optional<QDateTime>& since) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    // "+occurred_at" keeps the whole table from being read through the date index, one lookup a row: a
    // scan and one sort are twice as fast.
    if (!since)
        return select(*m_statements,
                      std::string("SELECT ") + saleColumns + " FROM sale_event ORDER BY +occurred_at, rowid",
                      readSale);
    return select(*m_statements,
                  std::string("SELECT ") + saleColumns +
                      " FROM sale_event WHERE occurred_at >= ? ORDER BY +occurred_at, rowid",
                  readSale, [&](Binder& b) { b << *since; });
}

std::optional<SaleEvent> StoreContext::newestSale(const QUuid& sourceID) const {
    return first(select(*m_statements,
                        std::string("SELECT ") + saleColumns +
                            " FROM sale_event WHERE source_id = ? ORDER BY received_at DESC LIMIT 1",
                        readSale, [&](Binder& b) { b << sourceID; }));
}

std::vector<SaleEvent> StoreContext::newestSales(int limit) const {
    return select(*m_statements,
                  std::string("SELECT ") + saleColumns + " FROM sale_event ORDER BY occurred_at DESC LIMIT ?",
                  readSale, [&](Binder& b) { b << static_cast<qint64>(limit); });
}

namespace {

EventPoint readEventPoint(SQLite::Statement& statement) {
    Row row(statement);
    EventPoint point;
    point.date = row.date();
    point.appID = row.optionalUuid();
    point.provider = fromStoredText<ProviderKind>(row.text()).value_or(ProviderKind::stripe);
    point.kind = fromStoredText<SaleKind>(row.text()).value_or(SaleKind::other);
    point.amount = row.integer();
    point.country = row.optionalText();
    point.product = row.optionalText();
    return point;
}

} // namespace

QList<EventPoint> StoreContext::productionEventPoints(const QDateTime& since,
                                                      const std::optional<QUuid>& appID) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    static const std::string columns =
        "SELECT occurred_at, app_id, provider_raw, kind_raw, amount_base_minor, country, product_name "
        "FROM sale_event WHERE environment_raw = 'production' AND occurred_at >= ? ";
    const std::vector<EventPoint> points =
        appID ? select(*m_statements, columns + "AND app_id = ? ORDER BY occurred_at", readEventPoint,
                       [&](Binder& b) { b << since << *appID; })
              : select(*m_statements, columns + "ORDER BY occurred_at", readEventPoint,
                       [&](Binder& b) { b << since; });
    return QList<EventPoint>(points.begin(), points.end());
}

namespace {

SaleEvent readAppSale(SQLite::Statement& statement) {
    Row row(statement);
    SaleEvent sale;
    sale.occurredAt = row.date();
    sale.appID = row.optionalUuid();
    sale.providerRaw = row.text();
    sale.kindRaw = row.text();
    sale.amountMinor = row.integer();
    sale.currency = row.text();
    sale.amountBaseMinor = row.integer();
    sale.baseCurrency = row.text();
    sale.country = row.optionalText();
    sale.productName = row.optionalText();
    sale.environmentRaw = QStringLiteral("production");
    return sale;
}

} // namespace

std::vector<SaleEvent> StoreContext::productionAppSales(const QUuid& appID, const QDateTime& since) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    // The unary + keeps the planner on the app's window index; the environment index would walk the
    // production sales of every app.
    return select(
        *m_statements,
        "SELECT occurred_at, app_id, provider_raw, kind_raw, amount_minor, currency, "
        "amount_base_minor, base_currency, country, product_name FROM sale_event "
        "WHERE app_id = ? AND occurred_at >= ? AND environment_raw = 'production' ORDER BY occurred_at",
        readAppSale, [&](Binder& b) { b << appID << since; });
}

namespace {

StoreContext::AmountTally readAmountTally(SQLite::Statement& statement) {
    Row row(statement);
    StoreContext::AmountTally tally;
    tally.currency = row.text();
    tally.kindRaw = row.text();
    tally.environmentRaw = row.text();
    tally.count = row.integer();
    tally.magnitudeHigh = row.integer();
    tally.magnitudeLow = row.integer();
    return tally;
}

} // namespace

// abs() of the most negative amount would overflow; its magnitude is exactly 2^31 × 2^32.
std::vector<StoreContext::AmountTally>
StoreContext::amountTallies(const QUuid& appID, const QDateTime& since,
                            const std::optional<QDateTime>& before) const {
    static const std::string grouped =
        "SELECT currency, kind_raw, environment_raw, count(*), "
        "sum(CASE WHEN amount_minor = -9223372036854775807 - 1 THEN 2147483648 "
        "ELSE abs(amount_minor) >> 32 END), "
        "sum(CASE WHEN amount_minor = -9223372036854775807 - 1 THEN 0 "
        "ELSE abs(amount_minor) & 4294967295 END) "
        "FROM sale_event WHERE app_id = ? AND occurred_at >= ? AND amount_minor != 0 ";
    static const std::string fromSince = grouped + "GROUP BY currency, kind_raw, environment_raw";
    static const std::string inRange =
        grouped + "AND occurred_at < ? GROUP BY currency, kind_raw, environment_raw";
    return select(*m_statements, before ? inRange : fromSince, readAmountTally, [&](Binder& b) {
        b << appID << since;
        if (before)
            b << *before;
    });
}

qint64 StoreContext::keptSaleCount(const QString& environmentRaw) const {
    SQLite::Statement& statement = (*m_statements)["SELECT sales FROM sale_count WHERE environment_raw = ?"];
    const StatementUse use(statement);
    try {
        Binder(statement) << environmentRaw;
        return statement.executeStep() ? statement.getColumn(0).getInt64() : 0;
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

std::vector<QString> StoreContext::saleEnvironments() const {
    try {
        SQLite::Statement statement(
            *m_database, "SELECT environment_raw FROM sale_count WHERE sales > 0 ORDER BY environment_raw");
        std::vector<QString> environments;
        while (statement.executeStep())
            environments.push_back(QString::fromUtf8(statement.getColumn(0).getText()));
        return environments;
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}
