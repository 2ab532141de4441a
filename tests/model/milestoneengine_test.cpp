/*
 * Checks which milestone a change in revenue triggers and which keys are remembered so that it
 * does not trigger again. Each test passes before and after totals to evaluateMilestones, compares
 * the one milestone returned, and reads the stored keys back through UserDefaults. The return
 * value and the stored keys are checked separately because a single evaluation can store more keys
 * than it reports.
 */
#include "model/milestoneengine.h"
#include "platform/userdefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString firedKey = QStringLiteral("milestones.fired.v1");

// Gives each test its own defaults file in a temporary directory, so keys fired in one test cannot
// silence another.
class MilestoneEngineTest : public testing::Test {
protected:
    // The arguments start with the all-time pair, but the returned aggregate starts with today's
    // values, so keep the two orders apart when editing. Amounts are in the currency's minor
    // units, and the fixed day ends up in the record and first-sale keys.
    MilestoneEngine::Totals totals(qint64 allTimeBefore, qint64 allTimeAfter, qint64 todayBefore,
                                   qint64 todayAfter, qint64 bestPreviousDay,
                                   const char* currency = "USD") const {
        return {todayBefore,
                todayAfter,
                bestPreviousDay,
                allTimeBefore,
                allTimeAfter,
                QString::fromLatin1(currency),
                QStringLiteral("2025-03-20")};
    }
    // The set has no order.
    QStringList fired() const {
        // Nothing stored reads as an empty list. Sorting is by text, so expected lists must put
        // all:USD:1000 before all:USD:500.
        QStringList keys = defaults.stringList(firedKey).value_or(QStringList{});
        keys.sort();
        return keys;
    }

    // Order matters: defaults needs the directory's path and engine is built on defaults, and
    // members are constructed in declaration order.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    MilestoneEngine engine{defaults, firedKey};
};

// Thresholds count whole currency units, so 100,000 minor units are the 1,000 step in USD but the
// 100 step in KWD. A rise from 45,000 to 120,000 cents passes 500 and 1,000; only the larger is
// returned, yet both keys are stored. A record needs today to pass an earlier best within this
// change: 50 to 120 passes 100, while 110 to 150 was already above it.
TEST_F(MilestoneEngineTest, Cases) {
    struct Case {
        const char* name;
        MilestoneEngine::Totals totals;
        std::optional<Milestone> expected;
        QStringList firedAfter;
    };
    const auto allTime = [](qint64 minor, const char* currency) {
        return Milestone{Milestone::AllTimeTotal{{minor, QString::fromLatin1(currency)}}};
    };
    const Case cases[] = {
        {"threshold of 1,000",
         totals(99'000, 101'000, 5'000, 7'000, 9'000),
         allTime(100'000, "USD"),
         {"all:USD:1000"}},
        {"smaller steps are recorded silently",
         totals(45'000, 120'000, 5'000, 80'000, 90'000),
         allTime(100'000, "USD"),
         {"all:USD:1000", "all:USD:500"}},
        {"yen in whole units",
         totals(999, 1'000, 100, 101, 500, "JPY"),
         allTime(1'000, "JPY"),
         {"all:JPY:1000"}},
        {"dinar in thousandths",
         totals(99'999, 100'000, 100, 101, 500, "KWD"),
         allTime(100'000, "KWD"),
         {"all:KWD:100"}},
        {"lower-case currency stays in the key",
         totals(9'000, 11'000, 0, 2'000, 0, "usd"),
         allTime(10'000, "USD"),
         {"all:usd:100"}},
        {"record day",
         totals(1'000'000, 1'000'070, 50, 120, 100),
         Milestone{Milestone::RecordDay{{120, "USD"}}},
         {"record:2025-03-20"}},
        {"today already held the record", totals(1'000'000, 1'000'040, 110, 150, 100), std::nullopt, {}},
        {"a record beats the first sale",
         totals(1'000'000, 1'000'150, 0, 150, 100),
         Milestone{Milestone::RecordDay{{150, "USD"}}},
         {"record:2025-03-20"}},
        {"no earlier day, no record",
         totals(1'000'000, 1'000'150, 0, 150, 0),
         Milestone{Milestone::FirstSaleOfDay{}},
         {"first:2025-03-20"}},
        {"a threshold beats the first sale",
         totals(9'900, 10'100, 0, 200, 5'000),
         allTime(10'000, "USD"),
         {"all:USD:100"}},
        {"a refund-only day has no first sale", totals(1'000'000, 999'000, 0, -1'000, 0), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one engine and one defaults file, so keys from the row before must go
        // first.
        defaults.remove(firedKey);
        EXPECT_EQ(engine.evaluateMilestones(c.totals), c.expected);
        EXPECT_EQ(fired(), c.firedAfter);
        EXPECT_TRUE(defaults.hasStoredValue(firedKey)); // written back even when nothing fired
    }
}

// Crossing a step again after a drop must stay silent, because the stored key decides and not the
// totals alone.
TEST_F(MilestoneEngineTest, NothingFiresTwice) {
    EXPECT_TRUE(engine.evaluateMilestones(totals(99'000, 101'000, 0, 2'000, 0)));
    // A refund took the total back below the step, and the next sale crosses it again.
    EXPECT_FALSE(engine.evaluateMilestones(totals(99'500, 100'500, 1'000, 2'000, 0)));
    // Starts above the step and after the day's first sale, so this change passes nothing new.
    EXPECT_FALSE(engine.evaluateMilestones(totals(100'500, 101'500, 2'000, 3'000, 0)));
    EXPECT_EQ(fired(), QStringList{QStringLiteral("all:USD:1000")});
    // The threshold took the first sale's place, so that day never gets one.
    EXPECT_FALSE(defaults.stringList(firedKey)->contains(QStringLiteral("first:2025-03-20")));
}

// A goal's title is its own text unchanged. The amount in the threshold title comes from the
// formatter, so only the words after it are fixed here.
TEST(MilestoneTitle, Texts) {
    MoneyFormatOptions compact;
    compact.compact = true;
    const Money threshold{100'000, QStringLiteral("USD")};
    EXPECT_EQ(milestoneTitle({Milestone::AllTimeTotal{threshold}}),
              threshold.formatted(compact) + " total revenue");
    EXPECT_EQ(milestoneTitle({Milestone::RecordDay{threshold}}), QStringLiteral("Record day!"));
    EXPECT_EQ(milestoneTitle({Milestone::Goal{QStringLiteral("$1K this month")}}),
              QStringLiteral("$1K this month"));
    EXPECT_EQ(milestoneTitle({Milestone::FirstSaleOfDay{}}), QStringLiteral("First sale of the day"));
}

} // namespace
