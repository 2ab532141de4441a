#include "model/storestatements.h"

namespace storesql {

namespace {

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

} // namespace

std::string insertSQL(const char* table, const char* columns) {
    std::string values = "?";
    for (size_t i = 1; i < columnNames(columns).size(); ++i)
        values += ", ?";
    return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + values + ")";
}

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

void requireRow(int changes) {
    if (changes == 0)
        throw StoreError(QStringLiteral("The record no longer exists."));
}

} // namespace storesql

SQLite::Statement& PreparedStatements::operator[](const std::string& sql) {
    auto& slot = m_statements[sql];
    try {
        if (!slot)
            slot = std::make_unique<SQLite::Statement>(m_database, sql);
        slot->tryReset();
        slot->clearBindings();
    } catch (const SQLite::Exception& error) {
        storesql::fail(error);
    }
    return *slot;
}
