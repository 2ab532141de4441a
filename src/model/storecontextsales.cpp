/*
 * Writes sales to sale_event, keeps a count of them per environment in sale_count, and answers
 * queries for single sales, lists, chart points and sums. Rows are read in two ways: select() with
 * readSale for simple queries, and RawStatement with SaleTexts where repeated texts are shared
 * between rows. Both depend on the column order of their SQL. Some results carry only part of a
 * sale, so not every SaleEvent returned here can be written back.
 */
#include "model/storecontext.h"

#include "model/storestatements.h"

using namespace storesql;

namespace {

// The order here is shared by readSale, bindSale and the numbered columns in readSales; a new
// column has to be added to all three in the same place.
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
    // The sale and its count are written inside one write(), the sale first, so that an insert
    // which throws never reaches the count.
    write([&] {
        change(sql, [&](SQLite::Statement& s) { bindSale(s, sale); });
        // The first sale of an environment creates its row with 1, the second finds that row and
        // makes it 2. ON CONFLICT needs environment_raw to be unique in sale_count, and the bare
        // VALUES needs the table to have just these two columns in this order.
        change("INSERT INTO sale_count VALUES (?, 1) "
               "ON CONFLICT (environment_raw) DO UPDATE SET sales = sales + 1",
               [&](SQLite::Statement& s) { Binder(s) << sale.environmentRaw; });
    });
}

void StoreContext::update(const SaleEvent& sale) {
    static const std::string sql = updateSQL("sale_event", saleColumns);
    // bindSale hands over all 16 fields, changed or not, so the sale has to be a complete one. A
    // sale from productionAppSales lacks its id, source and received date and does not qualify.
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
    // Should several sales of the app share the key, the one received first wins. Sales without an
    // app or without a key never match, since null equals nothing in SQL.
    return first(
        select(*m_statements,
               std::string("SELECT ") + saleColumns +
                   " FROM sale_event WHERE app_id = ? AND dedupe_key = ? ORDER BY received_at LIMIT 1",
               readSale, [&](Binder& b) { b << appID << dedupeKey; }));
}

std::vector<SaleEvent> StoreContext::sales() const {
    // A named object, so that it lasts until the rows have been read; an unnamed temporary would
    // be gone at the end of its own line. The other long reads hold theirs in the same way.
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
    // The start is included and the end is not, so adjoining ranges never share a sale: with 1000
    // to 2000 ms, a sale at 1000 is in and one at 2000 belongs to the next range. An end at or
    // before the start gives an empty list.
    return select(*m_statements,
                  std::string("SELECT ") + saleColumns +
                      " FROM sale_event WHERE occurred_at >= ? AND occurred_at < ? ORDER BY occurred_at DESC",
                  readSale, [&](Binder& b) { b << start << end; });
}

namespace {

std::optional<QString> optionalTextValue(std::optional<std::string_view> text) {
    // Null is told apart here because textValue returns a plain QString, which would make a
    // missing country or product look like a text.
    if (!text)
        return std::nullopt;
    return textValue(text);
}

// Stored texts that name no provider read as stripe, no kind as other.
ProviderKind providerValue(std::optional<std::string_view> text) {
    return fromStoredText<ProviderKind>(textValue(text)).value_or(ProviderKind::stripe);
}

SaleKind kindValue(std::optional<std::string_view> text) {
    return fromStoredText<SaleKind>(textValue(text)).value_or(SaleKind::other);
}

QDateTime dateValue(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Apps, providers, kinds, currencies, countries and products are a handful of texts over many rows: each
// is read once and shared after.
struct SaleTexts {
    RepeatedColumn<std::optional<QUuid>, uuidValue> appIDs;
    RepeatedColumn<std::optional<QUuid>, uuidValue> sourceIDs;
    RepeatedColumn<ProviderKind, providerValue> providers;
    RepeatedColumn<SaleKind, kindValue> kinds;
    // These two keep the stored text for whole sales, while providers and kinds above hold the
    // enum values that event points need.
    RepeatedColumn<QString, textValue> providerRaws;
    RepeatedColumn<QString, textValue> kindRaws;
    // Serves both the currency and the base currency of a row, so the two share their texts as
    // well.
    RepeatedColumn<QString, textValue> currencies;
    RepeatedColumn<std::optional<QString>, optionalTextValue> countries;
    RepeatedColumn<std::optional<QString>, optionalTextValue> products;
    RepeatedColumn<QString, textValue> environments;
};

// Whole sales, many at a time: the columns of saleColumns in order.
std::vector<SaleEvent> readSales(sqlite3* database, const std::string& sql,
                                 const std::function<void(RawStatement&)>& bind) {
    // The caller's bind has to fill every parameter before the first step. Errors are not handled
    // here: both callers catch SQLite::Exception and pass it to fail() as a reading error.
    RawStatement statement(database, sql);
    bind(statement);
    // Made anew for each read, so nothing it remembers outlives the query.
    SaleTexts texts;
    std::vector<SaleEvent> sales;
    while (statement.step())
        sales.push_back({.id = textValue(statement.text(0)),
                         .appID = texts.appIDs(statement.text(1)),
                         .sourceID = texts.sourceIDs(statement.text(2)),
                         .providerRaw = texts.providerRaws(statement.text(3)),
                         .kindRaw = texts.kindRaws(statement.text(4)),
                         .amountMinor = statement.integer(5),
                         .currency = texts.currencies(statement.text(6)),
                         .amountBaseMinor = statement.integer(7),
                         .baseCurrency = texts.currencies(statement.text(8)),
                         .country = texts.countries(statement.text(9)),
                         .productName = texts.products(statement.text(10)),
                         .environmentRaw = texts.environments(statement.text(11)),
                         .occurredAt = dateValue(statement.integer(12)),
                         .receivedAt = dateValue(statement.integer(13)),
                         .dedupeKey = optionalTextValue(statement.text(14)),
                         .customerHint = optionalTextValue(statement.text(15))});
    return sales;
}

} // namespace

std::vector<SaleEvent> StoreContext::salesOldestFirst(const std::optional<QDateTime>& since) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    // "+occurred_at" keeps the whole table from being read through the date index, one lookup a row: a
    // scan and one sort are twice as fast.
    try {
        // Without a start the SQL has no parameter, hence the empty bind function. Sales of the
        // same moment follow rowid, which keeps their order the same from one read to the next.
        if (!since)
            return readSales(m_database->getHandle(),
                             std::string("SELECT ") + saleColumns +
                                 " FROM sale_event ORDER BY +occurred_at, rowid",
                             [](RawStatement&) {});
        // A sale dated exactly at since is included. The + stands only in the ORDER BY, so the
        // date index can still serve the WHERE.
        return readSales(m_database->getHandle(),
                         std::string("SELECT ") + saleColumns +
                             " FROM sale_event WHERE occurred_at >= ? ORDER BY +occurred_at, rowid",
                         [&](RawStatement& statement) { statement.bind(1, since->toMSecsSinceEpoch()); });
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

std::optional<SaleEvent> StoreContext::newestSale(const QUuid& sourceID) const {
    // Newest by when the sale was received, not by when it occurred: an old sale that arrived last
    // is the one returned.
    return first(select(*m_statements,
                        std::string("SELECT ") + saleColumns +
                            " FROM sale_event WHERE source_id = ? ORDER BY received_at DESC LIMIT 1",
                        readSale, [&](Binder& b) { b << sourceID; }));
}

std::vector<SaleEvent> StoreContext::newestSales(int limit) const {
    try {
        // Newest by occurred_at, unlike newestSale. A limit of 0 gives an empty list, and SQLite
        // takes a negative one as no limit at all.
        return readSales(m_database->getHandle(),
                         std::string("SELECT ") + saleColumns +
                             " FROM sale_event ORDER BY occurred_at DESC LIMIT ?",
                         [&](RawStatement& statement) { statement.bind(1, static_cast<qint64>(limit)); });
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

QList<EventPoint> StoreContext::productionEventPoints(const QDateTime& since,
                                                      const std::optional<QUuid>& appID) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    // The column numbers used below count from this list, not from saleColumns: occurred_at is 0
    // here, and the amount in column 4 is the one in the base currency.
    static const std::string columns =
        "SELECT occurred_at, app_id, provider_raw, kind_raw, amount_base_minor, country, product_name "
        "FROM sale_event WHERE environment_raw = 'production' AND occurred_at >= ? ";
    try {
        // Without an app the points cover every app and also the sales that have none. Either way
        // they come oldest first.
        RawStatement statement(m_database->getHandle(),
                               columns +
                                   (appID ? "AND app_id = ? ORDER BY occurred_at" : "ORDER BY occurred_at"));
        statement.bind(1, since.toMSecsSinceEpoch());
        // The second parameter exists only in the SQL built for an app, so this test must match
        // the one above.
        if (appID)
            statement.bind(2, uuidText(*appID));
        SaleTexts texts;
        QList<EventPoint> points;
        while (statement.step())
            points.append({.date = dateValue(statement.integer(0)),
                           .appID = texts.appIDs(statement.text(1)),
                           .provider = texts.providers(statement.text(2)),
                           .kind = texts.kinds(statement.text(3)),
                           .amount = statement.integer(4),
                           .country = texts.countries(statement.text(5)),
                           .product = texts.products(statement.text(6))});
        return points;
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

std::vector<SaleEvent> StoreContext::productionAppSales(const QUuid& appID, const QDateTime& since) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    // The query admits no other environment, so the column is not read; all the sales share this
    // one QString, which Qt copies without copying its characters.
    static const QString production = QStringLiteral("production");
    try {
        // The unary + keeps the planner on the app's window index; the environment index would walk the
        // production sales of every app.
        RawStatement statement(
            m_database->getHandle(),
            "SELECT occurred_at, app_id, provider_raw, kind_raw, amount_minor, currency, "
            "amount_base_minor, base_currency, country, product_name FROM sale_event "
            "WHERE app_id = ? AND occurred_at >= ? AND +environment_raw = 'production' ORDER BY occurred_at");
        // A RawStatement is given the id as text, where Binder takes the QUuid itself.
        statement.bind(1, uuidText(appID));
        statement.bind(2, since.toMSecsSinceEpoch());
        SaleTexts texts;
        // Partial sales: id, sourceID, receivedAt, dedupeKey and customerHint are never set and
        // keep their defaults.
        std::vector<SaleEvent> sales;
        while (statement.step())
            sales.push_back({.appID = texts.appIDs(statement.text(1)),
                             .providerRaw = texts.providerRaws(statement.text(2)),
                             .kindRaw = texts.kindRaws(statement.text(3)),
                             .amountMinor = statement.integer(4),
                             .currency = texts.currencies(statement.text(5)),
                             .amountBaseMinor = statement.integer(6),
                             .baseCurrency = texts.currencies(statement.text(7)),
                             .country = texts.countries(statement.text(8)),
                             .productName = texts.products(statement.text(9)),
                             .environmentRaw = production,
                             .occurredAt = dateValue(statement.integer(0))});
        return sales;
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

namespace {

StoreContext::AmountTally readAmountTally(SQLite::Statement& statement) {
    // Follows the select list in amountTallies: the three grouping columns, the count, then the
    // high and the low sums.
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
    // Sums magnitudes in two halves, because SQLite's sum() fails when a 64-bit total overflows.
    // An amount of -4294967301 has the magnitude 2^32 + 5 and adds 1 to the high sum and 5 to the
    // low one; the total is high × 2^32 + low. The low sum is not carried over, so it can itself
    // pass 2^32. Signs are dropped, and zero amounts are neither counted nor able to form a group
    // of their own.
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
    // The SQL and the bindings hang on the same condition: only inRange has a third parameter.
    // since is included and before is not.
    return select(*m_statements, before ? inRange : fromSince, readAmountTally, [&](Binder& b) {
        b << appID << since;
        if (before)
            b << *before;
    });
}

qint64 StoreContext::keptSaleCount(const QString& environmentRaw) const {
    // Reads the count that insert keeps instead of counting the rows of sale_event, so the cost
    // does not grow with the history. The statement is a reference into m_statements, not one of
    // this call's own.
    SQLite::Statement& statement = (*m_statements)["SELECT sales FROM sale_count WHERE environment_raw = ?"];
    const StatementUse use(statement);
    try {
        Binder(statement) << environmentRaw;
        // An environment that has no row in sale_count yet counts as 0.
        return statement.executeStep() ? statement.getColumn(0).getInt64() : 0;
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

std::vector<QString> StoreContext::saleEnvironments() const {
    try {
        // Asks sale_count, with its one row per environment, rather than searching every sale for
        // distinct names. Rows whose count is 0 are passed over.
        SQLite::Statement statement(
            *m_database, "SELECT environment_raw FROM sale_count WHERE sales > 0 ORDER BY environment_raw");
        std::vector<QString> environments;
        // SQLite's text pointer holds only until the next step, so each name is copied into a
        // QString before the loop goes on.
        while (statement.executeStep())
            environments.push_back(QString::fromUtf8(statement.getColumn(0).getText()));
        return environments;
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}
