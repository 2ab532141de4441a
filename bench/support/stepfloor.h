#pragma once

#include "platform/appgroup.h"

#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>

// The floor under a store read: its query stepped through SQLite's own interface on a connection of its
// own to the store file, mapped as the store maps long reads, each column fetched by its type and nothing
// kept. `bind` binds the query's parameters; "rows" counts what one pass steps over.
inline void stepFloor(benchmark::State& state, const char* sql,
                      const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3* database = nullptr;
    const QByteArray path =
        QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")).toUtf8();
    sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(database, "PRAGMA mmap_size = 2147483648", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(database));
        sqlite3_close(database);
        return;
    }
    const int columns = sqlite3_column_count(statement);
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_reset(statement);
        bind(statement);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
                    benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
                else
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            }
            ++rows;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    state.counters["rows"] = double(rows);
}
