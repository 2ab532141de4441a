/*
 * Runs checkpoints on a background thread when commits on a watched connection report a long log.
 * The commit hook only sets m_requested and wakes run, which does the copying with m_mutex
 * released. That mutex guards all three flags, and m_idle tells waiters when a round has ended.
 */
#include "model/walcheckpointer.h"

#include "platform/log.h"

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

WalCheckpointer::WalCheckpointer(QString path)
    : m_path(std::move(path))
    , m_thread([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::watch(SQLite::Database& connection) {
    // Replaces the connection's automatic checkpoint, which is itself a hook of this kind.
    sqlite3_wal_hook(connection.getHandle(), &WalCheckpointer::committed, this);
}

void WalCheckpointer::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_requested && !m_running; });
}

int WalCheckpointer::committed(void* self, sqlite3*, const char*, int pages) {
    // SQLite passes the pages now in the whole log, not those of this commit: 999 asks for
    // nothing, 1000 does.
    if (pages >= pageLimit)
        static_cast<WalCheckpointer*>(self)->request();
    return SQLITE_OK;
}

void WalCheckpointer::request() {
    {
        const std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void WalCheckpointer::run() {
    std::unique_ptr<SQLite::Database> connection;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            break;
        // Cleared before the copy starts, so a commit during it can ask for another round. Setting
        // m_running under the same lock leaves no moment that looks idle.
        m_requested = false;
        m_running = true;
        lock.unlock();
        try {
            // Opened at the first request and then kept; after a failed opening it stays null, so
            // the next request tries again.
            if (!connection)
                connection = std::make_unique<SQLite::Database>(m_path.toStdString(), SQLite::OPEN_READWRITE);
            // Passive: copies what no reader still needs and never blocks a writer.
            connection->exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const SQLite::Exception& error) {
            qCWarning(Log::app) << "Checkpoint of the sales database failed:" << error.what();
        }
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}
