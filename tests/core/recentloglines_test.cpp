#include "core/recentloglines.h"

#include "platform/buildinfo.h"

#include <gtest/gtest.h>

namespace {

Log::Entry entry(QDateTime time, QtMsgType level, QString message) {
    return Log::Entry{std::move(time), level, QStringLiteral("poll"), std::move(message)};
}

const QDateTime nineOClock = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7), Qt::LocalTime);

} // namespace

TEST(RecentLogLines, OneLinePerEntryWithItsLevelWord) {
    struct Case {
        QtMsgType level;
        const char* line;
    };
    const Case cases[] = {
        {QtFatalMsg, "09:05:07 [poll] ERROR: m"},   {QtCriticalMsg, "09:05:07 [poll] ERROR: m"},
        {QtWarningMsg, "09:05:07 [poll] ERROR: m"}, {QtInfoMsg, "09:05:07 [poll] info: m"},
        {QtDebugMsg, "09:05:07 [poll] info: m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(logLine(entry(nineOClock, c.level, "m")).toStdString(), c.line);
    }
    // The afternoon stays on a 24-hour clock.
    EXPECT_EQ(logLine(entry(nineOClock.addSecs(8 * 3600), QtInfoMsg, "m")), "17:05:07 [poll] info: m");
}

TEST(RecentLogLines, KeepsTheNewestWithinTheWindowOldestFirst) {
    const QDateTime since = nineOClock;
    QList<Log::Entry> entries{entry(since.addSecs(-1), QtInfoMsg, "too old")};
    for (int i = 0; i < 250; ++i)
        entries.append(entry(since.addSecs(i), QtInfoMsg, QString::number(i)));

    const QStringList lines = recentLogLines(entries, since, 200);
    ASSERT_EQ(lines.size(), 200);
    EXPECT_TRUE(lines.first().endsWith("info: 50"));
    EXPECT_TRUE(lines.last().endsWith("info: 249"));

    const QStringList few = recentLogLines(entries.mid(0, 3), since, 200);
    EXPECT_EQ(few.size(), 2);
    EXPECT_TRUE(few.first().endsWith("info: 0"));
}

TEST(RecentLogLines, ReadsOnlyTheApplicationsOwnSubsystem) {
    Log::install();
    qCInfo(Log::poll) << "Poll probe" << 42;
    const QStringList own = recentLogLines(BuildInfo::bundleIdentifier, 200, 24);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(own.last().endsWith("[poll] info: Poll probe 42")) << own.last().toStdString();
    EXPECT_TRUE(recentLogLines(QStringLiteral("com.example.other"), 200, 24).isEmpty());
}
