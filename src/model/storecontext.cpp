#include "model/storecontext.h"

#include "model/store.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"

#include <QTimeZone>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Binds by position, one value after another; none binds NULL.
class Binder {
public:
    explicit Binder(SQLite::Statement& statement)
        : m_statement(statement) {}

    Binder& operator<<(const QString& text) {
        m_statement.bind(++m_index, text.toStdString());
        return *this;
    }
    Binder& operator<<(const QUuid& uuid) { return *this << uuidText(uuid); }
    Binder& operator<<(const QUrl& url) { return *this << url.toString(QUrl::FullyEncoded); }
    Binder& operator<<(qint64 number) {
        m_statement.bind(++m_index, static_cast<int64_t>(number));
        return *this;
    }
    Binder& operator<<(bool flag) { return *this << static_cast<qint64>(flag ? 1 : 0); }
    Binder& operator<<(double number) {
        m_statement.bind(++m_index, number);
        return *this;
    }
    Binder& operator<<(const QDateTime& moment) { return *this << moment.toMSecsSinceEpoch(); }
    Binder& operator<<(const QByteArray& bytes) {
        m_statement.bind(++m_index, bytes.constData(), static_cast<int>(bytes.size()));
        return *this;
    }
    Binder& operator<<(const QStringList& list) {
        nlohmann::json json = nlohmann::json::array();
        for (const QString& item : list)
            json.push_back(item.toStdString());
        return *this << QString::fromStdString(json.dump());
    }
    template <typename T> Binder& operator<<(const std::optional<T>& value) {
        if (value)
            return *this << *value;
        m_statement.bind(++m_index);
        return *this;
    }

private:
    SQLite::Statement& m_statement;
    int m_index = 0;
};

// Reads columns in order.
class Row {
public:
    explicit Row(SQLite::Statement& statement)
        : m_statement(statement) {}

    QString text() {
        const SQLite::Column column = next();
        return QString::fromUtf8(column.getText(), column.getBytes());
    }
    QUuid uuid() { return QUuid::fromString(text()); }
    qint64 integer() { return next().getInt64(); }
    bool flag() { return integer() != 0; }
    double real() { return next().getDouble(); }
    // Qt::UTC rather than a UTC QTimeZone: comparing such dates is many times cheaper.
    QDateTime date() { return QDateTime::fromMSecsSinceEpoch(integer(), Qt::UTC); }
    QStringList list() {
        const auto json = nlohmann::json::parse(next().getString(), nullptr, false);
        QStringList result;
        if (json.is_array()) {
            for (const auto& item : json) {
                if (item.is_string())
                    result.append(QString::fromStdString(item.get<std::string>()));
            }
        }
        return result;
    }
    std::optional<QString> optionalText() { return isNull() ? skip<QString>() : text(); }
    std::optional<QUuid> optionalUuid() { return isNull() ? skip<QUuid>() : uuid(); }
    std::optional<QUrl> optionalUrl() {
        if (isNull())
            return skip<QUrl>();
        return QUrl(text());
    }
    std::optional<QDateTime> optionalDate() { return isNull() ? skip<QDateTime>() : date(); }
    std::optional<QByteArray> optionalBytes() {
        if (isNull())
            return skip<QByteArray>();
        const SQLite::Column column = next();
        return QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes());
    }

private:
    SQLite::Column next() { return m_statement.getColumn(m_index++); }
    bool isNull() { return m_statement.getColumn(m_index).isNull(); }
    template <typename T> std::optional<T> skip() {
        ++m_index;
        return std::nullopt;
    }

    SQLite::Statement& m_statement;
    int m_index = 0;
};

constexpr const char* appColumns =
    "id, name, icon_source_url, color_hex, platform_raw, url, created_at, sort_index, "
    "notifications_enabled, sound_enabled, currency_code, currency_is_manual, icon_data";

TrackedApp readApp(SQLite::Statement& statement) {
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

constexpr const char* sourceColumns =
    "id, app_id, provider_raw, mode_raw, relay_endpoint_id, keychain_ref, key_audit_data, last_event_at, "
    "poll_cursor, status_raw, status_message, is_primary, created_at, extras_data, forward_url, "
    "forward_sandbox_url";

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

void bindSource(SQLite::Statement& statement, const Source& source) {
    Binder(statement) << source.id << source.appID << source.providerRaw << source.modeRaw
                      << source.relayEndpointID << source.keychainRef << source.keyAuditData
                      << source.lastEventAt << source.pollCursor << source.statusRaw << source.statusMessage
                      << source.isPrimary << source.createdAt << source.extrasData << source.forwardURL
                      << source.forwardSandboxURL;
}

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

constexpr const char* goalColumns =
    "id, app_id, period_raw, target_minor, currency, created_at, celebrate, reached_keys";

RevenueGoal readGoal(SQLite::Statement& statement) {
    Row row(statement);
    RevenueGoal goal;
    goal.id = row.uuid();
    goal.appID = row.optionalUuid();
    goal.periodRaw = row.text();
    goal.targetMinor = row.integer();
    goal.currency = row.text();
    goal.createdAt = row.date();
    goal.celebrate = row.flag();
    goal.reachedKeys = row.list();
    return goal;
}

void bindGoal(SQLite::Statement& statement, const RevenueGoal& goal) {
    Binder(statement) << goal.id << goal.appID << goal.periodRaw << goal.targetMinor << goal.currency
                      << goal.createdAt << goal.celebrate << goal.reachedKeys;
}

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

std::vector<std::string> columnNames(const char* columns) {
    std::vector<std::string> names;
    std::string list(columns);
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        names.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 2;
    }
    return names;
}

std::string insertSQL(const char* table, const char* columns) {
    std::string values = "?";
    for (size_t i = 1; i < columnNames(columns).size(); ++i)
        values += ", ?";
    return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + values + ")";
}

// Binds in the same order as the insert: the id is ?1 and matches the row, the rest are assigned.
std::string updateSQL(const char* table, const char* columns) {
    const auto names = columnNames(columns);
    std::string sets;
    for (size_t i = 1; i < names.size(); ++i) {
        if (!sets.empty())
            sets += ", ";
        sets += names[i] + " = ?" + std::to_string(i + 1);
    }
    return std::string("UPDATE ") + table + " SET " + sets + " WHERE id = ?1";
}

[[noreturn]] void fail(const std::exception& error) {
    throw StoreError(QString::fromUtf8(error.what()));
}

} // namespace

// Compiling a statement costs more than running most of them, so each is compiled once per connection.
class PreparedStatements {
public:
    explicit PreparedStatements(SQLite::Database& database)
        : m_database(database) {}

    // Reset and without bindings. Throws StoreError.
    SQLite::Statement& operator[](const std::string& sql) {
        auto& slot = m_statements[sql];
        try {
            if (!slot)
                slot = std::make_unique<SQLite::Statement>(m_database, sql);
            slot->tryReset();
            slot->clearBindings();
        } catch (const SQLite::Exception& error) {
            fail(error);
        }
        return *slot;
    }

private:
    SQLite::Database& m_database;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
};

StoreContext::StoreContext(Store& store, std::unique_ptr<SQLite::Database> database)
    : m_store(store)
    , m_database(std::move(database))
    , m_statements(std::make_unique<PreparedStatements>(*m_database)) {}

StoreContext::~StoreContext() = default;

namespace {

// Resets a statement once its use ends, however it ends, so that no half-read query keeps a snapshot open.
class StatementUse {
public:
    explicit StatementUse(SQLite::Statement& statement)
        : m_statement(statement) {}
    ~StatementUse() { m_statement.tryReset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    SQLite::Statement& m_statement;
};

// Maps the store file while many rows are read: through the page cache alone each page costs a system
// call. Other reads go without: SQLite drops a connection's mapping whenever another connection has
// committed, and mapping the file again made the first look-up after each stored sale cost several times
// what it reads.
class MappedFile {
public:
    MappedFile(SQLite::Database& database, bool map)
        : m_database(map ? &database : nullptr) {
        if (m_database && m_database->tryExec("PRAGMA mmap_size = 2147483648") != SQLITE_OK)
            m_database = nullptr;
    }
    ~MappedFile() {
        if (m_database)
            m_database->tryExec("PRAGMA mmap_size = 0");
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

private:
    SQLite::Database* m_database;
};

template <typename Record>
std::vector<Record> select(PreparedStatements& statements, const std::string& sql,
                           Record (*read)(SQLite::Statement&),
                           const std::function<void(Binder&)>& bind = {}) {
    SQLite::Statement& statement = statements[sql];
    const StatementUse use(statement);
    try {
        Binder binder(statement);
        if (bind)
            bind(binder);
        std::vector<Record> records;
        while (statement.executeStep())
            records.push_back(read(statement));
        return records;
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

template <typename Record> std::optional<Record> first(std::vector<Record> records) {
    if (records.empty())
        return std::nullopt;
    return std::move(records.front());
}

void requireRow(int changes) {
    if (changes == 0)
        throw StoreError(QStringLiteral("The record no longer exists."));
}

} // namespace

void StoreContext::begin() {
    if (m_depth++ > 0)
        return;
    m_failed = false;
    try {
        m_database->exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& error) {
        --m_depth;
        fail(error);
    }
}

void StoreContext::commit() {
    if (--m_depth > 0)
        return;
    if (m_failed) {
        m_database->tryExec("ROLLBACK");
        throw StoreError(QStringLiteral("A change in the transaction failed; nothing was saved."));
    }
    try {
        m_database->exec("COMMIT");
    } catch (const SQLite::Exception& error) {
        m_database->tryExec("ROLLBACK");
        fail(error);
    }
    m_store.announceCommit();
}

void StoreContext::rollback() {
    if (--m_depth > 0) {
        m_failed = true;
        return;
    }
    m_database->tryExec("ROLLBACK");
}

int StoreContext::change(const std::string& sql, const std::function<void(SQLite::Statement&)>& bind) {
    int changes = 0;
    write([&] {
        SQLite::Statement& statement = (*m_statements)[sql];
        const StatementUse use(statement);
        try {
            bind(statement);
            changes = statement.exec();
        } catch (const SQLite::Exception& error) {
            fail(error);
        }
    });
    return changes;
}

void StoreContext::insert(const TrackedApp& app) {
    static const std::string sql = insertSQL("tracked_app", appColumns);
    change(sql, [&](SQLite::Statement& s) { bindApp(s, app); });
}

void StoreContext::update(const TrackedApp& app) {
    static const std::string sql = updateSQL("tracked_app", appColumns);
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindApp(s, app); })); });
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

void StoreContext::insert(const Source& source) {
    static const std::string sql = insertSQL("source", sourceColumns);
    change(sql, [&](SQLite::Statement& s) { bindSource(s, source); });
}

void StoreContext::update(const Source& source) {
    static const std::string sql = updateSQL("source", sourceColumns);
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindSource(s, source); })); });
}

void StoreContext::removeSource(const QUuid& id) {
    change("DELETE FROM source WHERE id = ?", [&](SQLite::Statement& s) { Binder(s) << id; });
}

std::optional<Source> StoreContext::source(const QUuid& id) const {
    return first(select(*m_statements, std::string("SELECT ") + sourceColumns + " FROM source WHERE id = ?",
                        readSource, [&](Binder& b) { b << id; }));
}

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

std::vector<Source> StoreContext::sources(const QUuid& appID) const {
    return select(*m_statements,
                  std::string("SELECT ") + sourceColumns +
                      " FROM source WHERE app_id = ? ORDER BY created_at",
                  readSource, [&](Binder& b) { b << appID; });
}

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

qint64 StoreContext::dataVersion() const {
    SQLite::Statement& statement = (*m_statements)["PRAGMA data_version"];
    const StatementUse use(statement);
    try {
        statement.executeStep();
        return statement.getColumn(0).getInt64();
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

void StoreContext::insert(const RevenueGoal& goal) {
    static const std::string sql = insertSQL("revenue_goal", goalColumns);
    change(sql, [&](SQLite::Statement& s) { bindGoal(s, goal); });
}

void StoreContext::update(const RevenueGoal& goal) {
    static const std::string sql = updateSQL("revenue_goal", goalColumns);
    write([&] { requireRow(change(sql, [&](SQLite::Statement& s) { bindGoal(s, goal); })); });
}

void StoreContext::removeGoal(const QUuid& id) {
    change("DELETE FROM revenue_goal WHERE id = ?", [&](SQLite::Statement& s) { Binder(s) << id; });
}

std::vector<RevenueGoal> StoreContext::goals() const {
    return select(*m_statements, std::string("SELECT ") + goalColumns + " FROM revenue_goal ORDER BY rowid",
                  readGoal);
}

void StoreContext::insert(const FXRate& rate) {
    static const std::string sql = insertSQL("fx_rate", rateColumns);
    change(sql, [&](SQLite::Statement& s) {
        Binder(s) << rate.id << rate.base << rate.quote << rate.rate << rate.day << rate.fetchedAt;
    });
}

std::vector<FXRate> StoreContext::fxRates() const {
    return select(*m_statements, std::string("SELECT ") + rateColumns + " FROM fx_rate ORDER BY id",
                  readRate);
}

qint64 StoreContext::appCount() const {
    try {
        SQLite::Statement statement(*m_database, "SELECT COUNT(*) FROM tracked_app");
        statement.executeStep();
        return statement.getColumn(0).getInt64();
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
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

namespace {

// A statement read through SQLite's own interface, for readers of very many rows: SQLiteCpp's column
// objects copy a shared pointer for every column read, which shows over a million rows.
class RawStatement {
public:
    RawStatement(sqlite3* database, const std::string& sql)
        : m_database(database) {
        check(sqlite3_prepare_v2(database, sql.c_str(), -1, &m_statement, nullptr));
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                                SQLITE_TRANSIENT));
    }
    void bind(int index, qint64 number) { check(sqlite3_bind_int64(m_statement, index, number)); }
    bool step() {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            check(result);
        return false;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    // None for NULL. SQLite gives the length of the text it has just handed out, so nothing counts it again.
    std::optional<std::string_view> text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        if (!text)
            return std::nullopt;
        return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
    }

private:
    void check(int result) const {
        if (result != SQLITE_OK)
            throw SQLite::Exception(m_database, result);
    }

    sqlite3* m_database;
    sqlite3_stmt* m_statement = nullptr;
};

QString textValue(std::optional<std::string_view> text) {
    return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
}

std::optional<QUuid> uuidValue(std::optional<std::string_view> text) {
    if (!text)
        return std::nullopt;
    return QUuid::fromString(textValue(text));
}

// Sets `target` to the text, reusing its storage when the text is ASCII, as stored ids are: a fresh string
// for every row of a long read costs an allocation and a UTF-8 decoding each.
void assignText(QString& target, std::optional<std::string_view> text) {
    const bool ascii = text && std::all_of(text->begin(), text->end(),
                                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        target = textValue(text);
        return;
    }
    target.resize(static_cast<qsizetype>(text->size()));
    std::transform(text->begin(), text->end(), target.data(), [](char c) { return QChar::fromLatin1(c); });
}

// A column whose few distinct texts (kinds, currencies, app ids) repeat over many rows: each text is
// converted once and its value shared after, where converting anew would allocate for every row.
template <typename Value, Value (*convert)(std::optional<std::string_view>)> class RepeatedColumn {
public:
    RepeatedColumn() { m_seen.reserve(capacity); }

    Value operator()(std::optional<std::string_view> text) {
        if (!text)
            return convert(text);
        // Rows of one text come in runs, so the last match is tried first.
        if (m_last < m_seen.size() && m_seen[m_last].first == *text)
            return m_seen[m_last].second;
        for (size_t i = 0; i < m_seen.size(); ++i) {
            if (m_seen[i].first == *text) {
                m_last = i;
                return m_seen[i].second;
            }
        }
        Value value = convert(text);
        // Past a few dozen texts the search would cost more than it saves.
        if (m_seen.size() < capacity)
            m_seen.emplace_back(std::string(*text), value);
        return value;
    }

private:
    static constexpr size_t capacity = 32;
    std::vector<std::pair<std::string, Value>> m_seen;
    size_t m_last = 0;
};

// With the id last, so that a reader that needs no id can leave it out.
constexpr const char* figureColumns =
    "app_id, kind_raw, amount_minor, currency, amount_base_minor, base_currency, occurred_at";

// Fills the fields of a sale that figures need from the rows of one environment.
class FigureReader {
public:
    // A copy of the text of its own: readers on several threads each count references to theirs, where
    // sharing one would make every row of every thread contend for it.
    explicit FigureReader(const QString& environmentRaw)
        : m_environmentRaw(environmentRaw.constData(), environmentRaw.size()) {}

    void read(const RawStatement& row, SaleEvent& sale) {
        sale.appID = m_appIDs(row.text(0));
        sale.kindRaw = m_kinds(row.text(1));
        sale.amountMinor = row.integer(2);
        sale.currency = m_currencies(row.text(3));
        sale.amountBaseMinor = row.integer(4);
        sale.baseCurrency = m_currencies(row.text(5));
        sale.environmentRaw = m_environmentRaw; // the rows were selected by exactly this text
        sale.occurredAt = QDateTime::fromMSecsSinceEpoch(row.integer(6), Qt::UTC);
    }

private:
    const QString m_environmentRaw;
    RepeatedColumn<std::optional<QUuid>, uuidValue> m_appIDs;
    RepeatedColumn<QString, textValue> m_kinds;
    RepeatedColumn<QString, textValue> m_currencies;
};

// Below this many sales a read takes a few milliseconds, less than opening more connections.
constexpr qint64 manyFigures = 20'000;
// Parts of the time span per reader: more parts than readers even out histories that crowd into some years.
constexpr int partsPerReader = 4;

constexpr const char* figureRange = " FROM sale_event INDEXED BY sale_event_environment_figures "
                                    "WHERE environment_raw = ? AND occurred_at >= ? AND occurred_at <= ?";

// The sales of one environment dated from `first` to `last`, both included, from the environment index,
// which holds every figure column, so no row is looked up.
void readRange(sqlite3* database, const QString& environmentRaw, qint64 first, qint64 last, bool withIDs,
               const std::function<void(const SaleEvent&)>& visit) {
    // Newest first, which the index gives for nothing.
    RawStatement statement(database, std::string("SELECT ") + figureColumns + (withIDs ? ", id" : "") +
                                         figureRange + " ORDER BY occurred_at DESC");
    statement.bind(1, environmentRaw);
    statement.bind(2, first);
    statement.bind(3, last);
    FigureReader reader(environmentRaw);
    SaleEvent sale;
    while (statement.step()) {
        reader.read(statement, sale);
        if (withIDs)
            assignText(sale.id, statement.text(7));
        visit(sale);
    }
}

// The earliest ("min") or the latest ("max") occurredAt of the sales in a range; none when it has none.
std::optional<qint64> rangeEnd(sqlite3* database, const QString& environmentRaw, qint64 first, qint64 last,
                               const char* aggregate) {
    RawStatement statement(database, std::string("SELECT ") + aggregate + "(occurred_at)" + figureRange);
    statement.bind(1, environmentRaw);
    statement.bind(2, first);
    statement.bind(3, last);
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return statement.integer(0);
}

} // namespace

bool StoreContext::figuresComeBefore(const SaleEvent& a, const SaleEvent& b) {
    // Field by field as the index orders them, each from the greatest; SQLite compares text as bytes and
    // puts a missing app before any. Upper-case hex orders as the numbers it writes.
    const auto order = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const auto text = [&](const QString& x, const QString& y) {
        return x == y ? 0 : order(x.toUtf8(), y.toUtf8());
    };
    const auto app = [&](const std::optional<QUuid>& x, const std::optional<QUuid>& y) {
        if (!x || !y)
            return order(x.has_value(), y.has_value());
        if (int c = order(std::tuple(x->data1, x->data2, x->data3), std::tuple(y->data1, y->data2, y->data3)))
            return c;
        return order(std::to_array(x->data4), std::to_array(y->data4));
    };
    int c = order(a.occurredAt.toMSecsSinceEpoch(), b.occurredAt.toMSecsSinceEpoch());
    if (c == 0)
        c = app(a.appID, b.appID);
    if (c == 0)
        c = text(a.kindRaw, b.kindRaw);
    if (c == 0)
        c = order(a.amountMinor, b.amountMinor);
    if (c == 0)
        c = text(a.currency, b.currency);
    if (c == 0)
        c = order(a.amountBaseMinor, b.amountBaseMinor);
    if (c == 0)
        c = text(a.baseCurrency, b.baseCurrency);
    if (c == 0)
        c = text(a.id, b.id);
    return c > 0;
}

bool StoreContext::mapsManyRows() const {
    // A transaction may still hold mapped pages, and SQLite keeps the old mapping while it does.
    return !m_store.isInMemory() && m_depth == 0;
}

int StoreContext::wholeHistoryReaders() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void StoreContext::forEachSaleFigures(const QString& environmentRaw, const QDateTime& start,
                                      const QDateTime& end,
                                      const std::function<void(const SaleEvent&)>& visit) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    const qint64 first = start.toMSecsSinceEpoch();
    const qint64 last = end.toMSecsSinceEpoch() - 1;
    if (last < first)
        return;
    try {
        readRange(m_database->getHandle(), environmentRaw, first, last, true, visit);
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

void StoreContext::forEachSaleFigures(const QString& environmentRaw,
                                      const std::function<void(int reader, const SaleEvent&)>& visit) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    const qint64 rangeFirst = std::numeric_limits<qint64>::min();
    const qint64 rangeLast = std::numeric_limits<qint64>::max();
    try {
        sqlite3* database = m_database->getHandle();
        const int readers = m_store.isInMemory() || m_depth > 0 || keptSaleCount(environmentRaw) < manyFigures
                                ? 1
                                : wholeHistoryReaders();
        if (readers == 1) {
            readRange(database, environmentRaw, rangeFirst, rangeLast, false,
                      [&](const SaleEvent& sale) { visit(0, sale); });
            return;
        }
        // The parts split the span the sales actually cover, not the range asked for, which may reach far
        // past them.
        const auto first = rangeEnd(database, environmentRaw, rangeFirst, rangeLast, "min");
        const auto last = rangeEnd(database, environmentRaw, rangeFirst, rangeLast, "max");
        if (!first || !last)
            return;
        // Readers take the parts one after another until none is left; a failure stops the rest. The
        // bounds are worked out in 128 bits: a span across the whole range of dates overflows 64.
        const int parts = readers * partsPerReader;
        const auto bound = [&](int part) {
            return static_cast<__int128>(*first) + (static_cast<__int128>(*last) - *first + 1) * part / parts;
        };
        std::atomic<int> nextPart = 0;
        std::mutex failureMutex;
        std::exception_ptr failure;
        const auto read = [&](int reader, sqlite3* connection) {
            try {
                // The newest part first, as within each part.
                for (int taken = nextPart++; taken < parts; taken = nextPart++) {
                    const int part = parts - 1 - taken;
                    const __int128 from = bound(part);
                    const __int128 until = bound(part + 1);
                    if (until > from) {
                        readRange(connection, environmentRaw, static_cast<qint64>(from),
                                  static_cast<qint64>(until - 1), false,
                                  [&](const SaleEvent& sale) { visit(reader, sale); });
                    }
                }
            } catch (...) {
                nextPart = parts;
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        };
        // A reader that cannot start, or cannot connect, leaves its parts to the others.
        std::vector<std::thread> threads;
        for (int reader = 1; reader < readers; ++reader) {
            try {
                threads.emplace_back([&, reader] {
                    std::unique_ptr<StoreContext> own;
                    try {
                        own = m_store.openContext();
                    } catch (...) {
                        return;
                    }
                    const MappedFile mapped(*own->m_database, true);
                    read(reader, own->m_database->getHandle());
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        read(0, database);
        for (std::thread& thread : threads)
            thread.join();
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}
