/*
 * Builds INSERT and UPDATE texts from a column list, keeps compiled statements by their SQL text,
 * and turns SQLite exceptions into StoreError. Both builders number parameters in list order, so
 * one binding function serves the two.
 */
#include "model/storestatements.h"

#include "platform/log.h"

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
        // Skips the comma and the space after it: in "id, app_id" the comma is at 2 and the next
        // name starts at 4.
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
        // Parameters count from 1 and names from 0, so names[1] gets ?2; for "id, app_id" this
        // gives "app_id = ?2".
        sets += names[i] + " = ?" + std::to_string(i + 1);
    }
    return std::string("UPDATE ") + table + " SET " + sets + " WHERE id = ?1";
}

void fail(const SQLite::Exception& error, StoreError::Stage stage) {
    fail(error, StoreError::caseOfResult(error.getExtendedErrorCode()), stage);
}

void fail(const SQLite::Exception& error, StoreError::Case errorCase, StoreError::Stage stage) {
    qCWarning(Log::app).noquote() << "Sales database failure:" << QString::fromUtf8(error.what())
                                  << QStringLiteral("(%1)").arg(error.getExtendedErrorCode());
    throw StoreError(errorCase, stage);
}

void requireRow(int changes) {
    if (changes == 0)
        throw StoreError(StoreError::Case::missingRecord);
}

} // namespace storesql

SQLite::Statement& PreparedStatements::operator[](const std::string& sql) {
    // Creates an empty slot for new SQL. If compiling throws, the slot stays empty and the next
    // call tries again.
    auto& slot = m_statements[sql];
    try {
        if (!slot)
            slot = std::make_unique<SQLite::Statement>(m_database, sql);
        // Resetting repeats the error of a failed last step; tryReset returns it as a code, so an
        // old failure does not spoil this use.
        slot->tryReset();
        slot->clearBindings();
    } catch (const SQLite::Exception& error) {
        // A statement that cannot be compiled fails the read or the change it was for.
        storesql::fail(error, sql.starts_with("SELECT") || sql.starts_with("PRAGMA")
                                  ? StoreError::Stage::reading
                                  : StoreError::Stage::saving);
    }
    return *slot;
}
