#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class StoreContext;
class WalCheckpointer;
namespace SQLite {
class Database;
}

// The sales database "Kestrel": apps, sources, sales, exchange rates and revenue goals. It lives on the
// main thread with the main context; other threads open contexts of their own on the same database.
// Every commit on any of its contexts is announced by `changed`, delivered on the store's thread.
class Store : public QObject {
    Q_OBJECT
public:
    // PRAGMA user_version of schema 1.0.0 (major × 10000 + minor × 100 + patch).
    static constexpr int schemaVersion = 10000;

    // "Kestrel.sqlite" in the container folder, or a private in-memory database that starts empty and is
    // lost at quit. Throws StoreError.
    static std::unique_ptr<Store> makeSharedContainer(bool inMemoryOnly);
    // The file store; when it cannot be opened, an empty in-memory store that keeps the error's text.
    static std::unique_ptr<Store> openWithFallback();

    ~Store() override;

    StoreContext& mainContext() { return *m_mainContext; }
    // A further connection for one other thread; it must not outlive the store.
    std::unique_ptr<StoreContext> openContext();

    bool isInMemory() const { return m_inMemory; }
    // Why the file store could not be opened, for the main window's banner.
    const std::optional<QString>& openError() const { return m_openError; }

signals:
    void changed();

private:
    friend class StoreContext;

    Store(QString location, bool inMemory);
    // Throws SQLite::Exception.
    std::unique_ptr<SQLite::Database> connect();
    // The file settings and the checkpointer's watch; throws SQLite::Exception.
    void configure(SQLite::Database& database);
    // Safe from any thread.
    void announceCommit();

    QString m_location; // file path, or the URI of the in-memory database
    bool m_inMemory = false;
    std::optional<QString> m_openError;
    std::unique_ptr<WalCheckpointer> m_checkpointer; // file stores only; outlives every connection
    std::unique_ptr<StoreContext> m_mainContext;
};
