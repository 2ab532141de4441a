// The Data tab's model on a real store file: the export's messages and file, the stored counts as the store
// changes, and the reset awaited to its end.
#include "settingsfixture.h"

#include "model/csvtext.h"
#include "platform/appgroup.h"
#include "platform/savelocation.h"
#include "settings/datasettingsmodel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

namespace {

// The base fixture owns the model and the store. `tab` is a member of this derived class, so it is
// destroyed before the model it points to.
class DataSettings : public SettingsFixture {
protected:
    DataSettings() { tab.setModel(model.get()); }

    // The export's rows and text are made on the tab's worker; this waits for them.
    void exportCSV() {
        tab.exportCSV();
        // The deadline keeps a stuck export from hanging the run. When it passes, the helper just
        // returns and the checks that follow in the test fail.
        const QDeadlineTimer deadline(10'000);
        while (tab.exporting() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void renameTable(const char* from, const char* to) {
        // A second connection to the store's own file, closed on return. Without the create flag a
        // wrong path throws instead of leaving a new empty database behind.
        SQLite::Database raw(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                             SQLite::OPEN_READWRITE);
        raw.exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
    }

    QTemporaryDir folder;
    DataSettingsModel tab;
};

TEST_F(DataSettings, OneRowIsCountedWithoutSingularAndSavedAsItsCSV) {
    const TrackedApp app = storedApp("Tally", 0);
    storedSale(app, "sale-1", noon.addSecs(-60));
    // Left out of the export by default, which is why two stored sales are reported as one.
    storedSale(app, "sale-test", noon.addSecs(-30), 100, "sandbox");

    exportCSV();
    EXPECT_EQ(tab.exportMessage(), "1 sales");
    ASSERT_TRUE(tab.hasExportDocument());
    // The arguments repeat the tab's starting choices, all time and no test sales; a changed
    // default would show up here.
    EXPECT_EQ(tab.exportDocument()->text, csvText(model->exportRows(ExportRange::allTime, false)));

    const QString path = folder.filePath("sales.csv");
    // Stands in for the save dialog's answer. Writing the file also uses up the document, so
    // another save needs a new export.
    tab.exportFinished(QUrl::fromLocalFile(path));
    EXPECT_EQ(tab.exportMessage(), "Exported.");
    EXPECT_FALSE(tab.hasExportDocument());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, csvText(model->exportRows(ExportRange::allTime, false)).toUtf8());
    // The file must not begin with a UTF-8 byte-order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

TEST_F(DataSettings, AnEmptyRangeOpensNoDialog) {
    const TrackedApp app = storedApp("Tally", 0);
    // One sale is too old for the range and the other is a test sale, so each is excluded for a
    // different reason. Including test sales then brings back only the recent one.
    storedSale(app, "old", noon.addDays(-90));
    storedSale(app, "recent-test", noon.addDays(-1), 100, "sandbox");
    tab.setRangeName("last30");

    exportCSV();
    EXPECT_EQ(tab.exportMessage(), "No sales in this range.");
    EXPECT_FALSE(tab.hasExportDocument());

    tab.setIncludeTest(true);
    exportCSV();
    EXPECT_EQ(tab.exportMessage(), "1 sales");
}

TEST_F(DataSettings, AStoreThatCannotBeReadIsShownAndNothingIsOffered) {
    storedSale(storedApp("Tally", 0), "sale-1", noon);
    renameTable("sale_event", "sale_event_away");
    exportCSV();
    // The table may return only after `exportCSV` has waited for the export to end; any earlier
    // and the worker could still read the sales.
    renameTable("sale_event_away", "sale_event");
    // SQLite's "no such table" stays in the log.
    EXPECT_EQ(tab.exportMessage(), "Couldn't read sales: The sales database reported an error.");
    EXPECT_FALSE(tab.hasExportDocument());
}

// Each save that cannot be written reports why, drops the document and leaves a file already there alone.
TEST_F(DataSettings, AFailedSaveIsReportedAndTheDocumentDropped) {
    storedSale(storedApp("Tally", 0), "sale-1", noon);
    // An ordinary file that the second row uses as if it were a folder.
    QFile blocker(folder.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* name;
        QUrl location;
    } cases[] = {
        {"missing folder", QUrl::fromLocalFile(folder.filePath("gone/sales.csv"))},
        {"a file as the folder", QUrl::fromLocalFile(folder.filePath("a-file/sales.csv"))},
        {"a folder as the file", QUrl::fromLocalFile(folder.path())},
        {"not on this computer", QUrl("sftp://example.com/sales.csv")},
        {"a relative path", QUrl("sales.csv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each failed save drops the document, so every row has to export afresh before it can
        // fail in its own way.
        exportCSV();
        ASSERT_TRUE(tab.hasExportDocument());
        tab.exportFinished(c.location);
        EXPECT_TRUE(tab.exportMessage().startsWith("Export failed: ")) << tab.exportMessage().toStdString();
        // The prefix alone is not enough: a reason has to follow it.
        EXPECT_GT(tab.exportMessage().size(), QString("Export failed: ").size());
        EXPECT_FALSE(tab.hasExportDocument());
    }
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
}

TEST_F(DataSettings, ACancelledDialogKeepsTheCountAndDropsTheDocument) {
    storedSale(storedApp("Tally", 0), "sale-1", noon);
    exportCSV();
    tab.exportCancelled();
    EXPECT_FALSE(tab.hasExportDocument());
    // Cancelling is not an error, so the message still shows the count from the export.
    EXPECT_EQ(tab.exportMessage(), "1 sales");
    // A late result of the closed dialog writes nothing.
    tab.exportFinished(QUrl::fromLocalFile(folder.filePath("late.csv")));
    EXPECT_FALSE(QFile::exists(folder.filePath("late.csv")));
}

// The name carries the UTC date: just after midnight east of Greenwich it is still yesterday there.
TEST_F(DataSettings, TheProposedNameCarriesTheDateInUTC) {
    // 00:30 at two hours east is 22:30 UTC on the day before, hence the 10th. The second case goes
    // the other way: 23:30 at one hour west is 00:30 UTC on the next day, the 11th.
    const QDateTime justAfterMidnight(QDate(2026, 3, 11), QTime(0, 30), QTimeZone(2 * 3600));
    EXPECT_EQ(DataSettingsModel::proposedFileName(justAfterMidnight), "Pennyloft sales 2026-03-10");
    EXPECT_EQ(
        DataSettingsModel::proposedFileName(QDateTime(QDate(2026, 3, 10), QTime(23, 30), QTimeZone(-3600))),
        "Pennyloft sales 2026-03-11");

    // The proposed name is dated by the fixture's clock, so the clock is set before the export.
    // The sale is a minute older than that time.
    clock.set(justAfterMidnight);
    storedSale(storedApp("Tally", 0), "sale-1", justAfterMidnight.addSecs(-60));
    exportCSV();
    EXPECT_EQ(tab.proposedFile().fileName(), "Pennyloft sales 2026-03-10.csv");
    // In Documents when it exists, else at home.
    const QString folder = SaveLocation::proposedFolder(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(tab.proposedFolder(), QUrl::fromLocalFile(folder));
    // `folder` is the local string here, not the fixture's temporary directory.
    EXPECT_EQ(QFileInfo(tab.proposedFile().toLocalFile()).absolutePath(), folder);
}

TEST_F(DataSettings, TheCountsFollowTheStoreAndTestSalesCount) {
    QSignalSpy changed(&tab, &DataSettingsModel::countsChanged);
    EXPECT_EQ(tab.storedText(), "0 apps, 0 sales");
    const TrackedApp tally = storedApp("Tally", 0);
    storedApp("Plotline", 1);
    storedSale(tally, "sale-1", noon);
    // The stored counts include test sales, unlike the default export.
    storedSale(tally, "sale-test", noon, 100, "sandbox");
    // The counts catch up with the store through the event loop, so they are polled instead of
    // read once.
    EXPECT_TRUE(eventually([&] { return tab.storedText() == "2 apps, 2 sales"; }));
    records().removeSale("sale-1");
    EXPECT_TRUE(eventually([&] { return tab.storedText() == "2 apps, 1 sales"; }));
    EXPECT_FALSE(changed.isEmpty());
}

TEST_F(DataSettings, AResetIsAwaitedAndTheCountsFallToZero) {
    storeFixture();
    // Waiting for the full counts first makes the later fall to zero a real change and not the
    // starting state.
    ASSERT_TRUE(eventually([&] { return tab.storedText() == "3 apps, 4 sales"; }));
    QSignalSpy resetting(&tab, &DataSettingsModel::resettingChanged);
    tab.resetAllData();
    // The flag is already set when the call returns, before any event is processed, and that is
    // what the second call runs into.
    EXPECT_TRUE(tab.resetting());
    // A second reset while the first runs starts nothing.
    tab.resetAllData();
    ASSERT_TRUE(eventually([&] { return !tab.resetting(); }, 10000));
    // One change to on and one to off; a second reset that really ran would add more.
    EXPECT_EQ(resetting.count(), 2);
    EXPECT_TRUE(eventually([&] { return tab.storedText() == "0 apps, 0 sales"; }));
    // Read from the store itself, not the tab's text, and this covers the sources, which that text
    // does not mention.
    EXPECT_TRUE(records().apps().empty());
    EXPECT_TRUE(records().sources().empty());
}

} // namespace
