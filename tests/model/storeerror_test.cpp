// What a failing store tells the user: a fixed sentence for each kind of failure, with SQLite's own words in
// the log alone.
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/appgroup.h"
#include "platform/log.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <functional>
#include <sys/mount.h>

namespace {

// A tmpfs of the given size over the store's folder for as long as it lives.
class SmallTmpfs {
public:
    // Takes the folder's path once, so the destructor unmounts the same folder even if the
    // container path has changed since. The folder is made first because mount needs an existing
    // directory. A refused mount does not throw; it only leaves mounted() false for the caller to
    // act on.
    explicit SmallTmpfs(const char* size)
        : m_folder(QFile::encodeName(AppGroup::containerPath())) {
        QDir().mkpath(AppGroup::containerPath());
        // The size goes to the kernel as it stands: "256k" gives "mode=0700,size=256k". Mode 0700
        // keeps the mounted folder to its owner.
        const QByteArray options = QByteArray("mode=0700,size=") + size;
        m_mounted =
            ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallTmpfs() {
        // MNT_DETACH takes the folder out of the tree even while a file in it is still open.
        // Nothing is unmounted when the constructor's mount failed, since the folder is then an
        // ordinary one.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    bool makeReadOnly() {
        // A remount replaces the mount's flags, so nosuid and nodev are given again beside
        // read-only. Linux refuses this while a file there is open for writing, so no store may be
        // writing in the folder at that moment.
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

QString storePath() {
    return QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite"));
}

// Each call draws a new id, so many apps can be inserted side by side. A positive iconBytes gives
// the app an icon of that many bytes, which is how a test fills a small disk; zero leaves the icon
// unset.
TrackedApp makeApp(const QString& name, qsizetype iconBytes = 0) {
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = name;
    app.colorHex = QStringLiteral("#3366FF");
    app.platformRaw = QStringLiteral("iOS");
    app.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    if (iconBytes > 0)
        app.iconData = QByteArray(iconBytes, 'i');
    return app;
}

Source makeSource(const QUuid& appID) {
    Source source;
    source.id = QUuid::createUuid();
    source.appID = appID;
    source.providerRaw = QStringLiteral("stripe");
    source.modeRaw = QStringLiteral("webhookOnly");
    // Built from the id set above, so it has to follow it: "source." and then the UUID in upper
    // case without braces.
    source.keychainRef = QStringLiteral("source.") + source.id.toString(QUuid::WithoutBraces).toUpper();
    source.statusRaw = QStringLiteral("waiting");
    source.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    return source;
}

// Runs what is meant to fail; gives the text of its StoreError, or none when it did not throw one.
std::optional<QString> failureText(const std::function<void()>& failing) {
    // Only a StoreError is turned into text. An exception of another type leaves this function and
    // fails the test where it is thrown.
    try {
        failing();
    } catch (const StoreError& error) {
        return error.text();
    }
    return std::nullopt;
}

// Finds the words anywhere inside a message, case included, so whatever the log puts around
// SQLite's own text does not matter.
bool logged(const QString& words) {
    const QList<Log::Entry> entries = Log::recentEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Log::Entry& entry) { return entry.message.contains(words); });
}

TEST(StoreErrors, EachFailureReadsAsAFixedSentenceAndSQLiteSpeaksOnlyToTheLog) {
    Log::install();
    // A trial mount: the temporary is destroyed, and so unmounted, as soon as the condition is
    // evaluated. Without the right to mount, the whole test is skipped, the cases on an ordinary
    // disk included.
    if (!SmallTmpfs("64k").mounted())
        GTEST_SKIP() << "needs the right to mount a tmpfs";

    // The database has to exist before the folder turns read-only, so a store is made and written
    // to first. The failing step then meets an existing file that it can't open for writing.
    const auto readOnlyFolder = [](SmallTmpfs* tmpfs) {
        Store::makeSharedContainer(false)->mainContext().insert(makeApp(QStringLiteral("Kite")));
        ASSERT_TRUE(tmpfs->makeReadOnly());
    };
    const auto opening = [] { Store::makeSharedContainer(false); };

    // `prepare` runs outside the catch and sets the scene; `failing` has to throw the StoreError.
    // `text` must match exactly, while `sqliteSays` must be in the log and not in the text.
    struct Case {
        const char* name;
        const char* tmpfsSize; // none: the temporary home's own disk
        std::function<void(SmallTmpfs*)> prepare;
        std::function<void()> failing;
        QString text;
        QString sqliteSays;
        bool atOpening = false;
    };
    const Case cases[] = {
        {"a read-only file system, at opening", "1m", readOnlyFolder, opening,
         "The sales database is read-only.", "unable to open database file", true},
        {"a full disk, saving", "256k", nullptr,
         [] {
             // 64 icons of 32 KiB come to 2 MiB against a disk of 256 KiB, so an insert fails long
             // before the loop ends, and its exception leaves the loop.
             const auto store = Store::makeSharedContainer(false);
             for (int i = 0; i < 64; ++i)
                 store->mainContext().insert(makeApp(QStringLiteral("App %1").arg(i), 32 * 1024));
         },
         "Couldn't save: the disk is full.", "database or disk is full"},
        {"locked by another program, saving", nullptr, [](SmallTmpfs*) { Store::makeSharedContainer(false); },
         [] {
             const auto store = Store::makeSharedContainer(false);
             SQLite::Database other(storePath().toStdString(), SQLite::OPEN_READWRITE);
             // BEGIN IMMEDIATE takes the write lock at once without changing anything, and the
             // transaction stays open while the store tries to insert.
             other.exec("BEGIN IMMEDIATE");
             store->mainContext().insert(makeApp(QStringLiteral("Kite")));
         },
         "Couldn't save: another program is holding the sales database.", "database is locked"},
        {"damaged, at opening", nullptr,
         [](SmallTmpfs*) {
             // No store has run in this home yet, so the folder may not exist.
             QDir().mkpath(AppGroup::containerPath());
             QFile file(storePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // An SQLite file starts with a fixed header text. 8192 equal bytes have none, so
             // SQLite does not take the file for a database.
             file.write(QByteArray(8192, '\x5a'));
         },
         opening, "The sales database is damaged.", "file is not a database", true},
        {"a table gone, saving", nullptr, nullptr,
         [] {
             const auto store = Store::makeSharedContainer(false);
             const TrackedApp app = makeApp(QStringLiteral("Kite"));
             store->mainContext().insert(app);
             // A second connection renames the table behind the open store's back and closes at
             // the end of the statement. The app was inserted before, so the source refers to an
             // existing row and only the missing table can fail.
             SQLite::Database(storePath().toStdString(), SQLite::OPEN_READWRITE)
                 .exec("ALTER TABLE source RENAME TO source_away");
             store->mainContext().insert(makeSource(app.id));
         },
         "Couldn't save: the sales database reported an error.", "no such table: source"},
        {"a table gone, reading", nullptr, nullptr,
         [] {
             const auto store = Store::makeSharedContainer(false);
             // The same trick for a read: nothing is being saved, so the expected sentence lacks
             // "Couldn't save".
             SQLite::Database(storePath().toStdString(), SQLite::OPEN_READWRITE)
                 .exec("ALTER TABLE tracked_app RENAME TO tracked_app_away");
             store->mainContext().apps();
         },
         "The sales database reported an error.", "no such table: tracked_app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the tmpfs because the folder to mount over depends on the home, and so
        // that the tmpfs is unmounted before the home goes away.
        TemporaryHome home;
        std::optional<SmallTmpfs> tmpfs;
        if (c.tmpfsSize) {
            tmpfs.emplace(c.tmpfsSize);
            ASSERT_TRUE(tmpfs->mounted());
        }
        // Cases without a tmpfs get null, which their own prepare functions ignore.
        if (c.prepare)
            c.prepare(tmpfs ? &*tmpfs : nullptr);
        const std::optional<QString> text = failureText(c.failing);
        // Stops here when no StoreError came, since the lines below read the text.
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
        EXPECT_FALSE(text->contains(c.sqliteSays));
        EXPECT_TRUE(logged(c.sqliteSays));
        // A store that cannot be opened leaves the same sentence for the main window's banner.
        if (c.atOpening) {
            // Opens again in the same broken surroundings; this way in must not throw but keep the
            // sentence.
            EXPECT_EQ(Store::openWithFallback()->openError(), c.text);
        }
    }
}

} // namespace
