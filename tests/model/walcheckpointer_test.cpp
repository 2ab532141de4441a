#include "model/walcheckpointer.h"

#include "support/temporaryhome.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

namespace {

// A connection it watches never copies the log back itself; the checkpointer does, on its own thread.
TEST(WalCheckpointer, CopiesAGrownLogBackIntoTheFile) {
    TemporaryHome home;
    const QString path = QDir(home.configPath()).filePath(QStringLiteral("log.sqlite"));
    WalCheckpointer checkpointer(path);
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database.exec("PRAGMA journal_mode = WAL");
    database.exec("CREATE TABLE page (body BLOB)");
    checkpointer.watch(database);
    const qint64 emptySize = QFileInfo(path).size();

    // A page-sized row per commit, so that the log passes the limit at least once.
    SQLite::Statement insert(database, "INSERT INTO page (body) VALUES (zeroblob(4000))");
    for (int i = 0; i < WalCheckpointer::pageLimit + 10; ++i) {
        insert.exec();
        insert.reset();
    }
    checkpointer.waitUntilIdle();

    // Without a checkpoint the file would still hold the empty table alone.
    EXPECT_GT(QFileInfo(path).size(), emptySize + qint64(WalCheckpointer::pageLimit) * 4000 / 4);
}

} // namespace
