/*
 * Runs statements and nested transactions on one SQLite connection. Only the outermost begin,
 * commit or rollback reaches the database; inner ones just move m_depth. An inner rollback cannot
 * undo its part alone, so it marks the whole transaction as failed. A change made through write
 * joins the open transaction or gets its own.
 */
#include "model/storecontext.h"

#include "model/store.h"
#include "model/storestatements.h"

using namespace storesql;

StoreContext::StoreContext(Store& store, std::unique_ptr<SQLite::Database> database)
    : m_store(store)
    , m_database(std::move(database))
    , m_statements(std::make_unique<PreparedStatements>(*m_database)) {}

StoreContext::~StoreContext() = default;

void StoreContext::begin() {
    if (m_depth++ > 0)
        return;
    m_failed = false;
    try {
        m_database->exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& error) {
        // write calls begin outside its try block, so no rollback follows a failure here and the
        // depth must be restored at once.
        --m_depth;
        fail(error, StoreError::Stage::saving);
    }
}

void StoreContext::commit() {
    if (--m_depth > 0)
        return;
    // Reached when the outer changes caught an inner failure and carried on: the work is undone
    // and the caller still gets an error.
    if (m_failed) {
        m_database->tryExec("ROLLBACK");
        throw StoreError(StoreError::Case::rolledBack);
    }
    try {
        m_database->exec("COMMIT");
    } catch (const SQLite::Exception& error) {
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
        m_database->tryExec("ROLLBACK");
        fail(error, StoreError::Stage::saving);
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
            fail(error, StoreError::Stage::saving);
        }
    });
    return changes;
}

void StoreContext::interrupt() {
    sqlite3_interrupt(m_database->getHandle());
}

qint64 StoreContext::dataVersion() const {
    SQLite::Statement& statement = (*m_statements)["PRAGMA data_version"];
    const StatementUse use(statement);
    try {
        statement.executeStep();
        return statement.getColumn(0).getInt64();
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

bool StoreContext::mapsManyRows() const {
    // A transaction may still hold mapped pages, and SQLite keeps the old mapping while it does.
    return !m_store.isInMemory() && m_depth == 0;
}
