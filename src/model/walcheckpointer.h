#pragma once

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace SQLite {
class Database;
}

// Copies the write-ahead log of a store file back into the file on a thread and connection of its own once
// the log has grown, so that no commit waits for that copy and its flushes to disk (SQLite would otherwise
// run it inside whichever commit crossed the limit). A checkpoint that readers keep from finishing is
// asked for again by the next commit.
class WalCheckpointer {
public:
    static constexpr int pageLimit = 1000; // SQLite's own default

    explicit WalCheckpointer(QString path);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // From now on the connection's commits leave checkpoints to this object. It must outlive the
    // connection.
    void watch(SQLite::Database& connection);

    // Returns once no checkpoint is asked for or running.
    void waitUntilIdle();

private:
    static int committed(void* self, struct sqlite3* connection, const char* name, int pages);
    void request();
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once everything above is ready
};
