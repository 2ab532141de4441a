#include "model/store.h"

#include "model/storecontext.h"
#include "model/storeerror.h"
#include "model/storestatements.h"
#include "model/walcheckpointer.h"
#include "platform/appgroup.h"
#include "platform/log.h"
#include "platform/privatefiles.h"
#include "platform/uuidtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Icons sit in the last column of their row, so SQLite keeps them on overflow pages that list queries
// which stop before that column never read.
constexpr const char* schemaSQL = R"sql(
CREATE TABLE tracked_app (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    icon_source_url TEXT,
    color_hex TEXT NOT NULL,
    platform_raw TEXT NOT NULL,
    url TEXT,
    created_at INTEGER NOT NULL,
    sort_index INTEGER NOT NULL,
    notifications_enabled INTEGER NOT NULL,
    sound_enabled INTEGER NOT NULL,
    currency_code TEXT,
    currency_is_manual INTEGER NOT NULL DEFAULT 0,
    icon_data BLOB
);
CREATE TABLE source (
    id TEXT PRIMARY KEY NOT NULL,
    app_id TEXT REFERENCES tracked_app (id) ON DELETE CASCADE,
    provider_raw TEXT NOT NULL,
    mode_raw TEXT NOT NULL,
    relay_endpoint_id TEXT,
    keychain_ref TEXT NOT NULL,
    key_audit_data BLOB,
    last_event_at INTEGER,
    poll_cursor TEXT,
    status_raw TEXT NOT NULL,
    status_message TEXT,
    is_primary INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    extras_data BLOB,
    forward_url TEXT,
    forward_sandbox_url TEXT
);
CREATE INDEX source_app ON source (app_id);
CREATE INDEX source_relay_endpoint ON source (relay_endpoint_id);
CREATE TABLE sale_event (
    id TEXT PRIMARY KEY NOT NULL,
    app_id TEXT REFERENCES tracked_app (id) ON DELETE CASCADE,
    source_id TEXT REFERENCES source (id) ON DELETE SET NULL,
    provider_raw TEXT NOT NULL,
    kind_raw TEXT NOT NULL,
    amount_minor INTEGER NOT NULL,
    currency TEXT NOT NULL,
    amount_base_minor INTEGER NOT NULL,
    base_currency TEXT NOT NULL,
    country TEXT,
    product_name TEXT,
    environment_raw TEXT NOT NULL,
    occurred_at INTEGER NOT NULL,
    received_at INTEGER NOT NULL,
    dedupe_key TEXT,
    customer_hint TEXT
);
CREATE INDEX sale_event_occurred_at ON sale_event (occurred_at);
CREATE INDEX sale_event_dedupe_key ON sale_event (dedupe_key);
CREATE INDEX sale_event_app_dedupe_key ON sale_event (app_id, dedupe_key);
CREATE INDEX sale_event_source ON sale_event (source_id);
CREATE TABLE fx_rate (
    id TEXT PRIMARY KEY NOT NULL,
    base TEXT NOT NULL,
    quote TEXT NOT NULL,
    rate REAL NOT NULL,
    day TEXT NOT NULL,
    fetched_at INTEGER NOT NULL
);
CREATE TABLE revenue_goal (
    id TEXT PRIMARY KEY NOT NULL,
    app_id TEXT,
    period_raw TEXT NOT NULL,
    target_minor INTEGER NOT NULL,
    currency TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    celebrate INTEGER NOT NULL,
    reached_keys TEXT NOT NULL DEFAULT '[]'
);
)sql";

// Sales are private: the folder and the store's files are for their owner alone, also when an earlier
// version left them readable by everyone.
void keepOwnerOnly(const QString& folder, const QString& location) {
    PrivateFiles::tighten(folder);
    for (const QString suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        PrivateFiles::tighten(location + suffix);
}

// Files created while it lives are for their owner alone.
class OwnerOnlyFiles {
public:
    OwnerOnlyFiles()
        : m_previous(::umask(077)) {}
    ~OwnerOnlyFiles() { ::umask(m_previous); }
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    mode_t m_previous;
};

// Settings every connection needs; foreign keys are off in SQLite unless each connection asks.
// A context is used by one thread at a time, so the connection needs no mutex of its own: locking it on
// every call cost about a sixth of a whole-history read.
std::unique_ptr<SQLite::Database> openConnection(const QString& location, bool inMemory) {
    int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX;
    if (inMemory)
        flags |= SQLite::OPEN_URI;
    auto database = std::make_unique<SQLite::Database>(location.toStdString(), flags, 5000);
    database->exec("PRAGMA foreign_keys = ON");
    // Statement journals and temporary sorts stay in memory: on disk each was a system call per page, a
    // large share of a big batch of sales.
    database->exec("PRAGMA temp_store = MEMORY");
    return database;
}

// Settings of a file connection. Switching to WAL rewrites the file's header, so the first connection
// runs this only once the file's schema version is known to be one this build can read.
void useFileSettings(SQLite::Database& database) {
    database.exec("PRAGMA journal_mode = WAL");
    database.exec("PRAGMA synchronous = NORMAL");
    // A larger cache makes whole-history reads (milestones, snapshots) faster; they also map the file
    // while they read (StoreContext).
    database.exec("PRAGMA cache_size = -32768");
}

// Reads only: a file this build refuses is left exactly as it was.
int readableSchemaVersion(SQLite::Database& database) {
    const int version = database.execAndGet("PRAGMA user_version").getInt();
    if (version != 0 && version != Store::schemaVersion)
        throw StoreError(StoreError::Case::newerVersion, StoreError::Stage::opening);
    return version;
}

// Indexes added after a file of this schema version may have been written; cheap to ask for again. The
// environment index holds every column the figure readers take, so that sums over a span or over the whole
// history read only the index and never look a row up; it took the place of a narrower one.
constexpr const char* laterIndexesSQL =
    "CREATE INDEX IF NOT EXISTS sale_event_app_window ON sale_event "
    "(app_id, occurred_at, currency, amount_minor, kind_raw, environment_raw);"
    "CREATE INDEX IF NOT EXISTS sale_event_environment_figures ON sale_event (environment_raw, occurred_at, "
    "app_id, kind_raw, amount_minor, currency, amount_base_minor, base_currency, id);"
    "DROP INDEX IF EXISTS sale_event_environment_occurred_at";

void prepareSchema(SQLite::Database& database, int version) {
    if (version == Store::schemaVersion) {
        database.exec(laterIndexesSQL);
        return;
    }
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
    database.exec(schemaSQL);
    database.exec(laterIndexesSQL);
    database.exec("PRAGMA user_version = " + std::to_string(Store::schemaVersion));
    transaction.commit();
}

// How many sales each environment holds, so that counting them needs no pass over the sales. Inserts add
// to it beside the row (see StoreContext::insert): an insert trigger makes SQLite keep a statement journal
// for every insert, which made a large batch twice as slow. Deletes and moves, which cascades can cause,
// are kept by triggers. A file from before the table gets it, filled from its sales, when it is next opened.
constexpr const char* saleCountSQL = R"sql(
CREATE TABLE sale_count (
    environment_raw TEXT PRIMARY KEY NOT NULL,
    sales INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO sale_count SELECT environment_raw, count(*) FROM sale_event GROUP BY environment_raw;
CREATE TRIGGER sale_count_delete AFTER DELETE ON sale_event BEGIN
    UPDATE sale_count SET sales = sales - 1 WHERE environment_raw = OLD.environment_raw;
END;
CREATE TRIGGER sale_count_update AFTER UPDATE OF environment_raw ON sale_event
WHEN OLD.environment_raw IS NOT NEW.environment_raw BEGIN
    UPDATE sale_count SET sales = sales - 1 WHERE environment_raw = OLD.environment_raw;
    INSERT INTO sale_count VALUES (NEW.environment_raw, 1)
        ON CONFLICT (environment_raw) DO UPDATE SET sales = sales + 1;
END;
)sql";

// Files written before inserts counted themselves carry an insert trigger, which would count each sale twice.
bool hasInsertCountTrigger(SQLite::Database& database) {
    return database
               .execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                           "name = 'sale_count_insert'")
               .getInt() > 0;
}

void keepSaleCounts(SQLite::Database& database) {
    if (database.tableExists("sale_count") && !hasInsertCountTrigger(database))
        return;
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
    // Another process may have done this while this one waited for the lock.
    if (!database.tableExists("sale_count"))
        database.exec(saleCountSQL);
    database.exec("DROP TRIGGER IF EXISTS sale_count_insert");
    transaction.commit();
}

// Whether this process may write the file, or create it in its folder.
bool writable(const QString& path) {
    const auto mayWrite = [](const QString& name) {
        return ::access(QFile::encodeName(name).constData(), W_OK) == 0;
    };
    return mayWrite(QFileInfo(path).absolutePath()) && (!QFile::exists(path) || mayWrite(path));
}

} // namespace

Store::Store(QString location, bool inMemory)
    : m_location(std::move(location))
    , m_inMemory(inMemory) {
    if (!m_inMemory)
        m_checkpointer = std::make_unique<WalCheckpointer>(m_location);
}

std::unique_ptr<SQLite::Database> Store::connect() {
    auto database = openConnection(m_location, m_inMemory);
    configure(*database);
    return database;
}

void Store::configure(SQLite::Database& database) {
    if (m_inMemory)
        return;
    useFileSettings(database);
    m_checkpointer->watch(database);
}

Store::~Store() = default;

std::unique_ptr<Store> Store::makeSharedContainer(bool inMemoryOnly) {
    QString location;
    if (inMemoryOnly) {
        // The memdb file system lets the other contexts reach the same in-memory database by its name and
        // locks it as a file: a read that meets a write waits for it, where a shared cache fails "locked".
        location = QStringLiteral("file:/kestrel-%1?vfs=memdb").arg(uuidText(QUuid::createUuid()));
    } else {
        const QString folder = AppGroup::containerPath();
        if (!QDir().mkpath(folder)) {
            qCWarning(Log::app).noquote() << "Could not create the folder" << folder;
            throw StoreError(StoreError::Case::noFolder, StoreError::Stage::opening);
        }
        location = QDir(folder).filePath(QStringLiteral("Kestrel.sqlite"));
        keepOwnerOnly(folder, location);
    }
    std::unique_ptr<Store> store(new Store(location, inMemoryOnly));
    try {
        // The journal files SQLite creates later take the database file's mode, so the first file decides.
        const OwnerOnlyFiles ownerOnly;
        auto database = openConnection(store->m_location, inMemoryOnly);
        const int version = readableSchemaVersion(*database);
        store->configure(*database);
        prepareSchema(*database, version);
        keepSaleCounts(*database);
        store->m_mainContext = std::make_unique<StoreContext>(*store, std::move(database));
    } catch (const SQLite::Exception& error) {
        // SQLite tells a folder or file it may not write only as one it cannot open.
        if (!inMemoryOnly && !writable(store->m_location))
            storesql::fail(error, StoreError::Case::readOnly, StoreError::Stage::opening);
        storesql::fail(error, StoreError::Stage::opening);
    }
    return store;
}

std::unique_ptr<Store> Store::openWithFallback() {
    try {
        return makeSharedContainer(false);
    } catch (const StoreError& error) {
        qCWarning(Log::app).noquote() << "Persistent store failed:" << error.text();
        auto store = makeSharedContainer(true);
        store->m_openError = error.text();
        return store;
    }
}

std::unique_ptr<StoreContext> Store::openContext() {
    try {
        return std::make_unique<StoreContext>(*this, connect());
    } catch (const SQLite::Exception& error) {
        storesql::fail(error, StoreError::Stage::saving);
    }
}

void Store::announceCommit() {
    QMetaObject::invokeMethod(
        this, [this] { emit changed(); }, Qt::QueuedConnection);
}
