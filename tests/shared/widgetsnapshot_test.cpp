/*
 * Checks how a WidgetSnapshot travels to JSON and back, and through a file on disk. One fixture
 * feeds the encoder; a golden file fixes its exact bytes, and the strict reader is tried with
 * small changes to the same JSON. The file tests cover replacement, failed writes, the size cap,
 * things that are not regular files, and a reader running beside a writer. A failed write throws
 * WidgetSnapshotFileError, while a failed read gives an empty optional that readOrEmpty() turns
 * into the empty snapshot.
 */
#include "shared/widget/widgetsnapshot.h"

#include "shared/widget/widgetsnapshotfileerror.h"
#include "shared/widget/widgetsnapshotjson.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace {

using json = nlohmann::json;

// Fixed to UTC so that the fixture does not depend on the time zone of the machine.
QDateTime at(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Two apps (one without an icon, one with an empty one), a bucket without sales, extreme amounts and a
// name outside ASCII.
WidgetSnapshot fixture() {
    WidgetSnapshot s;
    // Dates are stored as seconds in a floating-point number. The fractions used here, .250 and
    // .125, are exact in binary, so the round trip can be compared for equality.
    s.generatedAt = at(1'765'432'100'250);
    s.baseCurrency = "USD";
    // The two ends of qint64 cannot both pass through a double unchanged: 2^63 - 1 would come back
    // as 2^63. They show that amounts stay integers all the way.
    s.todayTotalMinor = std::numeric_limits<qint64>::max();
    s.yesterdaySameTimeMinor = std::numeric_limits<qint64>::min();
    s.todaySalesCount = 3;
    s.apps = {{.id = "0F8FAD5B-D9CB-469F-A165-70867728950E",
               .name = "Täglich",
               .colorHex = "#FF9500",
               .currency = "EUR",
               .todayMinor = 1000,
               .yesterdaySameTimeMinor = -250,
               .todayAppMinor = 920,
               .yesterdaySameTimeAppMinor = -230,
               .todaySalesCount = 2,
               .iconPNG = std::nullopt},
              {.id = "7C9E6679-7425-40DE-944B-E07FC1F90AE7",
               .name = "Notes/Pro",
               .colorHex = "#34C759",
               .currency = "USD",
               .todayMinor = 0,
               .yesterdaySameTimeMinor = 0,
               .todayAppMinor = 0,
               .yesterdaySameTimeAppMinor = 0,
               .todaySalesCount = 0,
               .iconPNG = QByteArray("")}};
    s.hourly = {{.start = at(1'765'425'600'000), .perApp = {}},
                {.start = at(1'765'429'200'000),
                 .perApp = {{"0F8FAD5B-D9CB-469F-A165-70867728950E", 1000}, {"unknown", 499}}}};
    s.daily = {{.start = at(1'765'407'600'000), .perApp = {{"0F8FAD5B-D9CB-469F-A165-70867728950E", 750}}}};
    s.recentSales = {{.id = "9f2c1e",
                      .appID = "0F8FAD5B-D9CB-469F-A165-70867728950E",
                      .appName = "Täglich",
                      .colorHex = "#FF9500",
                      .amountBaseMinor = -250,
                      .amountAppMinor = -230,
                      .appCurrency = "EUR",
                      .kind = "refund",
                      .occurredAt = at(1'765'431'000'125)}};
    s.privacyMode = true;
    return s;
}

// The test run has to set this variable to the source tree. When it is unset, the path is looked
// up from the working directory.
QString goldenPath() {
    return QDir(qEnvironmentVariable("PENNYLOFT_SOURCE_DIR"))
        .filePath("tests/shared/data/widget-snapshot.json");
}

// An unreadable file and an empty one look the same here, so callers that need the content must
// check for emptiness themselves.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(WidgetSnapshot, EncodesTheGoldenFileAndReadsItBack) {
    // Trimmed because a text file may end in a line break, which the encoder does not write.
    const QByteArray golden = readAll(goldenPath()).trimmed();
    ASSERT_FALSE(golden.isEmpty()) << goldenPath().toStdString();
    const std::string encoded = encodedWidgetSnapshot(fixture());
    // Compared as bytes, so key order, number format and escaping are all fixed. A deliberate
    // change of the format needs a new golden file.
    EXPECT_EQ(encoded, golden.toStdString());
    EXPECT_EQ(decodedWidgetSnapshot(QByteArray::fromStdString(encoded)), fixture());
}

TEST(WidgetSnapshot, EmptySnapshotEncoding) {
    const json encoded = json::parse(encodedWidgetSnapshot(WidgetSnapshot::empty()));
    // The date of an empty snapshot lies far before 1970, hence the negative number of seconds.
    EXPECT_EQ(encoded["generatedAt"].get<double>(), -62135769600.0);
    EXPECT_EQ(encoded["baseCurrency"], "USD");
    for (const char* key : {"todayTotalMinor", "yesterdaySameTimeMinor", "todaySalesCount"})
        EXPECT_EQ(encoded[key], 0) << key;
    // Empty lists are written as [] and not left out, in keeping with a reader that refuses
    // records with missing keys.
    for (const char* key : {"apps", "hourly", "daily", "recentSales"})
        EXPECT_EQ(encoded[key], json::array()) << key;
    EXPECT_EQ(encoded["privacyMode"], false);
}

TEST(WidgetSnapshot, IconKeyIsLeftOutOnlyWithoutAnIcon) {
    const json encoded = json::parse(encodedWidgetSnapshot(fixture()));
    // No icon and an empty icon are two states: the first leaves the key out, the second writes
    // the Base64 of nothing, which is "". The checks below make sure that reading keeps them
    // apart.
    EXPECT_FALSE(encoded["apps"][0].contains("iconPNG"));
    EXPECT_EQ(encoded["apps"][1]["iconPNG"], "");
    const auto decoded = widgetSnapshotFromJson(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->apps[0].iconPNG, std::nullopt);
    EXPECT_EQ(decoded->apps[1].iconPNG, QByteArray(""));
}

TEST(WidgetSnapshot, StrictReader) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool readable;
    };
    // Unknown keys are ignored, so that a file with additional fields still reads, but a missing
    // key or a wrong type refuses the whole snapshot. Numbers are not converted: 2.0 is refused
    // for a count although it is whole, while a date may be an integer. 1 << 63 is one past the
    // largest qint64 and would turn negative if it were simply cast; 1e300 seconds fit no date.
    const Case cases[] = {
        {"unchanged", [](json&) {}, true},
        {"unknown keys are ignored", [](json& j) { j["future"] = 1, j["apps"][0]["x"] = "y"; }, true},
        {"a whole-second date as an integer", [](json& j) { j["generatedAt"] = 1765432100; }, true},
        {"a null icon reads as none", [](json& j) { j["apps"][0]["iconPNG"] = nullptr; }, true},
        {"missing privacyMode", [](json& j) { j.erase("privacyMode"); }, false},
        {"missing generatedAt", [](json& j) { j.erase("generatedAt"); }, false},
        {"missing nested key", [](json& j) { j["recentSales"][0].erase("kind"); }, false},
        {"missing perApp", [](json& j) { j["daily"][0].erase("perApp"); }, false},
        {"date as text", [](json& j) { j["generatedAt"] = "2025-12-11"; }, false},
        {"date out of range", [](json& j) { j["hourly"][0]["start"] = 1e300; }, false},
        {"integer as float", [](json& j) { j["todayTotalMinor"] = 5.5; }, false},
        {"whole float for an integer", [](json& j) { j["todaySalesCount"] = 2.0; }, false},
        {"integer beyond 64 bits", [](json& j) { j["todayTotalMinor"] = std::uint64_t(1) << 63; }, false},
        {"boolean as number", [](json& j) { j["privacyMode"] = 1; }, false},
        {"text as number", [](json& j) { j["baseCurrency"] = 840; }, false},
        {"list as object", [](json& j) { j["apps"] = json::object(); }, false},
        {"list item not an object", [](json& j) { j["recentSales"].push_back(7); }, false},
        {"perApp value as text", [](json& j) { j["hourly"][1]["perApp"]["unknown"] = "499"; }, false},
        {"icon that is not Base64", [](json& j) { j["apps"][1]["iconPNG"] = "*not base64*"; }, false},
        {"top level array", [](json& j) { j = json::array({j}); }, false},
    };
    // Starts from the encoder's own output, and the "unchanged" row proves that this is readable,
    // so a refusal in another row comes from its change alone.
    const json original = json::parse(encodedWidgetSnapshot(fixture()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per row, otherwise the changes would pile up.
        json changed = original;
        c.change(changed);
        EXPECT_EQ(decodedWidgetSnapshot(QByteArray::fromStdString(changed.dump())).has_value(), c.readable);
    }
    // Bytes that are no JSON document: nothing, a cut object, plain words, text after a complete
    // object, and invalid UTF-8. The decoder has to answer with an empty optional and let no parse
    // exception out.
    for (const char* bytes : {"", "{", "not json", "{\"generatedAt\": 1} trailing", "\xff\xfe{}"}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(decodedWidgetSnapshot(QByteArray(bytes)));
    }
}

TEST(WidgetSnapshot, WritesIntoTheSharedDataFolderAndReadsBack) {
    // Must be created before fileURL() is asked, because the path is expected inside this
    // temporary home.
    TemporaryHome home;
    const auto path = WidgetSnapshot::fileURL();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir(home.dataPath()).filePath("pennyloft/widget-snapshot.json"));
    EXPECT_EQ(WidgetSnapshot::readOrEmpty(path), WidgetSnapshot::empty()); // nothing written yet

    WidgetSnapshot::write(fixture(), path); // creates the folder
    EXPECT_EQ(WidgetSnapshot::read(*path), fixture());
    const QByteArray bytes = readAll(*path);
    // The file is one compact line without a byte order mark, which some JSON parsers refuse.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));
}

TEST(WidgetSnapshot, AWriteReplacesThePreviousFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("widget-snapshot.json");
    WidgetSnapshot later = fixture();
    // One flipped flag is enough to tell which of the two writes is on disk.
    later.privacyMode = !later.privacyMode;
    WidgetSnapshot::write(fixture(), path);
    WidgetSnapshot::write(later, path);
    EXPECT_EQ(WidgetSnapshot::read(path), later);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{"widget-snapshot.json"});       // the old one gone
    // In Qt's permission flags 0x0070 stands for the group and 0x0007 for others, so the mask
    // covers everybody but the owner.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0); // the owner's alone
}

TEST(WidgetSnapshot, WriteFailuresLeaveThePreviousFile) {
    EXPECT_THROW(WidgetSnapshot::write(fixture(), std::nullopt), WidgetSnapshotFileError);

    QTemporaryDir dir;
    const QString blocker = dir.filePath("blocker");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    QFile(blocker).open(QIODevice::WriteOnly);
    try {
        WidgetSnapshot::write(fixture(), blocker + "/widget-snapshot.json");
        // Reached when write() did not throw; without it the test would pass silently in that
        // case.
        FAIL() << "a file in place of the folder was accepted";
    } catch (const WidgetSnapshotFileError& error) {
        EXPECT_EQ(error.reason(), WidgetSnapshotFileError::Reason::folderNotCreated);
    }

    // A folder where the file should be: the rename fails and the folder stays.
    const QString occupied = dir.filePath("widget-snapshot.json");
    ASSERT_TRUE(QDir().mkpath(occupied));
    EXPECT_THROW(WidgetSnapshot::write(fixture(), occupied), WidgetSnapshotFileError);
    EXPECT_TRUE(QFileInfo(occupied).isDir());
    // The listing covers files and not folders, so "blocker" is the sole entry unless the failed
    // write left its temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"blocker"}); // no temporary left behind
}

TEST(WidgetSnapshot, ReaderRejectsFilesOverTheCapAndBrokenFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("widget-snapshot.json");
    WidgetSnapshot big = fixture();
    big.apps[1].iconPNG = QByteArray(WidgetSnapshot::maxFileBytes, 'x'); // Base64 makes it larger still
    // The cap applies to reading, not writing: this oversized snapshot is written without an error
    // and refused afterwards.
    WidgetSnapshot::write(big, path);
    EXPECT_GT(QFileInfo(path).size(), WidgetSnapshot::maxFileBytes);
    EXPECT_EQ(WidgetSnapshot::read(path), std::nullopt);
    EXPECT_EQ(WidgetSnapshot::readOrEmpty(path), WidgetSnapshot::empty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Without its last ten bytes the document lacks its closing brackets, like a file whose end
    // was lost.
    file.write(QByteArray::fromStdString(encodedWidgetSnapshot(fixture())).chopped(10));
    // Flushes the buffered bytes; otherwise the reader might still find an empty file and the test
    // would prove something else.
    file.close();
    EXPECT_EQ(WidgetSnapshot::readOrEmpty(path), WidgetSnapshot::empty());
    EXPECT_EQ(WidgetSnapshot::readOrEmpty(dir.filePath("absent.json")), WidgetSnapshot::empty());
}

TEST(WidgetSnapshot, ReaderTakesOnlyARegularFileAndNeverWaitsOnAPipe) {
    QTemporaryDir dir;
    const QString path = dir.filePath("widget-snapshot.json");
    // Without a writer, opening a FIFO for reading would block this test for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(WidgetSnapshot::read(path), std::nullopt);
    // The pipe has to go before a folder can take the same name.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("widget-snapshot.json"));
    EXPECT_EQ(WidgetSnapshot::read(path), std::nullopt);
}

TEST(WidgetSnapshot, ReaderInAnotherThreadNeverSeesAHalfWrittenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("widget-snapshot.json");
    // Large enough that a write takes many system calls.
    WidgetSnapshot a = fixture();
    a.apps[0].iconPNG = QByteArray(64 * 1024, 'a');
    WidgetSnapshot b = fixture();
    b.apps[0].iconPNG = QByteArray(80 * 1024, 'b');
    // Written before the thread starts, since the reader counts a missing file as a bad read.
    WidgetSnapshot::write(a, path);

    std::atomic<bool> done = false;
    std::atomic<int> reads = 0;
    std::atomic<int> bad = 0;
    std::thread reader([&] {
        // Reads at least twenty times even if the writer finishes first, so the test cannot pass
        // without having read anything.
        while (!done || reads < 20) {
            const auto seen = WidgetSnapshot::read(path);
            // The snapshots differ in icon length and content, so a mixture of the two either does
            // not parse or equals neither.
            if (!seen || (*seen != a && *seen != b))
                ++bad;
            ++reads;
        }
    });
    // Starts with b because the file holds a, so each round really changes the content.
    for (int i = 0; i < 100; ++i)
        WidgetSnapshot::write(i % 2 ? a : b, path);
    done = true;
    // The thread uses the local variables and the temporary folder, so it must end before they go
    // and before the count is checked.
    reader.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
}
