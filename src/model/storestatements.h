#pragma once

#include "model/storeerror.h"
#include "platform/uuidtext.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What every part of StoreContext shares: binding and reading rows, compiled statements, and turning
// SQLite's failures into StoreError.
namespace storesql {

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

std::string insertSQL(const char* table, const char* columns);
// Binds in the same order as the insert: the id is ?1 and matches the row, the rest are assigned.
std::string updateSQL(const char* table, const char* columns);

// Throws the StoreError of SQLite's failure and logs what SQLite said.
[[noreturn]] void fail(const SQLite::Exception& error, StoreError::Stage stage);
// The same when the caller knows better than the result code what went wrong.
[[noreturn]] void fail(const SQLite::Exception& error, StoreError::Case errorCase, StoreError::Stage stage);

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

} // namespace storesql

// Compiling a statement costs more than running most of them, so each is compiled once per connection.
class PreparedStatements {
public:
    explicit PreparedStatements(SQLite::Database& database)
        : m_database(database) {}

    // Reset and without bindings. Throws StoreError.
    SQLite::Statement& operator[](const std::string& sql);

private:
    SQLite::Database& m_database;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
};

namespace storesql {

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
        fail(error, StoreError::Stage::reading);
    }
}

template <typename Record> std::optional<Record> first(std::vector<Record> records) {
    if (records.empty())
        return std::nullopt;
    return std::move(records.front());
}

void requireRow(int changes);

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

inline QString textValue(std::optional<std::string_view> text) {
    return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
}

inline std::optional<QUuid> uuidValue(std::optional<std::string_view> text) {
    if (!text)
        return std::nullopt;
    return QUuid::fromString(textValue(text));
}

// Sets `target` to the text, reusing its storage when the text is ASCII, as stored ids are: a fresh string
// for every row of a long read costs an allocation and a UTF-8 decoding each.
inline void assignText(QString& target, std::optional<std::string_view> text) {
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

} // namespace storesql
