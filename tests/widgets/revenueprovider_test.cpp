/*
 * Checks what the revenue widget shows for each state of its snapshot file: absent, readable or
 * damaged. A test puts the file in place, reads it with loadSnapshot and hands the result to
 * RevenueProvider, with a fixed clock; WidgetAppQuery reads the file by itself. The file has to be
 * written before either of them runs. Sample data is recognised by its total of 167391, an empty
 * snapshot by its generation time in the distant past.
 */
#include "widgets/revenueprovider.h"

#include "widgets/loadsnapshot.h"

#include "design/qstringprinter.h"
#include "shared/widget/widgetsnapshotjson.h"
#include "support/temporaryhome.h"
#include "widgets/widgetappquery.h"
#include "widgetsnapshotfixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class RevenueProviderTest : public testing::Test {
protected:
    static QString filePath() { return *WidgetSnapshot::fileURL(); }

    // Writes raw bytes past the encoder, so that a test can leave a file which the encoder would
    // not produce. A failed ASSERT ends only this helper, not the calling test.
    static void writeBytes(const QByteArray& bytes) {
        // The folder may not exist yet, and opening a file does not create it.
        QDir().mkpath(QFileInfo(filePath()).absolutePath());
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QStringList ids(const QList<WidgetAppEntity>& entities) {
        QStringList list;
        for (const WidgetAppEntity& entity : entities)
            list.append(entity.id);
        return list;
    }

    // googletest builds the fixture anew for each test, so each one gets its own home and none
    // depends on the order of the tests.
    TemporaryHome home;
    const QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC);
    // Without an app chosen, the widget shows all apps.
    const SelectAppIntent allApps{};
    const SelectAppIntent alpha{WidgetAppEntity{.id = "a", .name = "Alpha"}};
};

} // namespace

TEST_F(RevenueProviderTest, WithoutAFileThePlaceholderAndAPreviewShowTheSampleAndTheTimelineIsEmpty) {
    const RevenueEntry placeholder = RevenueProvider::placeholder({.family = WidgetFamily::medium}, now);
    EXPECT_EQ(placeholder.family, WidgetFamily::medium);
    EXPECT_EQ(placeholder.date, now);
    EXPECT_EQ(placeholder.model.todayMinor, 167391);
    EXPECT_EQ(placeholder.model.currency, QStringLiteral("USD"));

    // A preview without a file falls back to the sample, stamped with the current time.
    const RevenueEntry preview = RevenueProvider::snapshot(allApps, {.isPreview = true}, loadSnapshot(), now);
    EXPECT_EQ(preview.model.todayMinor, 167391);
    EXPECT_EQ(preview.model.generatedAt, now);

    // Outside a preview the sample must not appear, as its figures would pass for real revenue;
    // the empty snapshot is shown instead.
    const RevenueEntry added = RevenueProvider::snapshot(allApps, {.isPreview = false}, loadSnapshot(), now);
    EXPECT_EQ(added.model.generatedAt, WidgetSnapshot::distantPast());

    const RevenueTimeline timeline =
        RevenueProvider::timeline(alpha, {.family = WidgetFamily::large}, loadSnapshot(), now);
    // The configured app cannot be found in an empty snapshot, so the model equals the one for all
    // apps.
    EXPECT_EQ(timeline.entry.model, WidgetDisplayModel(WidgetSnapshot::empty(), std::nullopt));
    EXPECT_EQ(timeline.entry.family, WidgetFamily::large);
    // Half an hour after 10:00.
    EXPECT_EQ(timeline.reloadAfter, now.addSecs(1800));
    EXPECT_TRUE(WidgetAppQuery::allEntities().isEmpty());
}

TEST_F(RevenueProviderTest, AReadableFileIsShownAlsoInAPreviewAndAfterMidnight) {
    WidgetSnapshot::write(twoAppSnapshot(), filePath());
    const RevenueEntry preview = RevenueProvider::snapshot(allApps, {.isPreview = true}, loadSnapshot(), now);
    // A readable file wins over the sample even in a preview.
    EXPECT_EQ(preview.model, WidgetDisplayModel(twoAppSnapshot(), std::nullopt));

    // Written yesterday, read a day later: still shown as it is.
    const RevenueTimeline later = RevenueProvider::timeline(alpha, {}, loadSnapshot(), now.addDays(1));
    // The second argument picks one app by its id, which comes from the intent.
    EXPECT_EQ(later.entry.model, WidgetDisplayModel(twoAppSnapshot(), QStringLiteral("a")));
    EXPECT_TRUE(later.entry.model.isSingleApp);
    EXPECT_EQ(later.entry.model.title, QStringLiteral("Alpha"));
}

TEST_F(RevenueProviderTest, AConfiguredAppNoLongerInTheFileShowsAllApps) {
    WidgetSnapshot::write(twoAppSnapshot(), filePath());
    const SelectAppIntent gone{WidgetAppEntity{.id = "removed", .name = "Gone"}};
    const RevenueEntry entry = RevenueProvider::timeline(gone, {}, loadSnapshot(), now).entry;
    // An id the file no longer holds falls back to all apps with their total of 4200, not to an
    // empty widget.
    EXPECT_FALSE(entry.model.isSingleApp);
    EXPECT_EQ(entry.model.title, QStringLiteral("All apps"));
    EXPECT_EQ(entry.model.todayMinor, 4200);
}

TEST_F(RevenueProviderTest, AFileThatDoesNotDecodeWholeIsTreatedAsMissing) {
    nlohmann::json broken = nlohmann::json::parse(encodedWidgetSnapshot(twoAppSnapshot()));
    // Removes one required field from the second sale only. The rest would still decode, but one
    // bad sale rejects the whole file: no partial figures are shown.
    broken["recentSales"][1].erase("kind");
    writeBytes(QByteArray::fromStdString(broken.dump()));
    EXPECT_EQ(RevenueProvider::timeline(allApps, {}, loadSnapshot(), now).entry.model.generatedAt,
              WidgetSnapshot::distantPast());
    // In a preview a damaged file leads to the sample, just as an absent one does.
    EXPECT_EQ(RevenueProvider::snapshot(allApps, {.isPreview = true}, loadSnapshot(), now).model.todayMinor,
              167391);
    EXPECT_TRUE(WidgetAppQuery::suggestedEntities().isEmpty());

    // Here parsing itself fails, while the file above was valid JSON with a field missing.
    writeBytes("{not json");
    EXPECT_TRUE(WidgetAppQuery::allEntities().isEmpty());
}

TEST_F(RevenueProviderTest, AppQueryKeepsTheFilesOrder) {
    WidgetSnapshot::write(twoAppSnapshot(), filePath());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(WidgetAppQuery::allEntities(),
              (QList<WidgetAppEntity>{{.id = "a", .name = "Alpha"}, {.id = "b", .name = "Beta"}}));
    EXPECT_EQ(WidgetAppQuery::suggestedEntities(), WidgetAppQuery::allEntities());
    // The request filters but does not sort: asking for b, a returns a, b as in the file.
    EXPECT_EQ(ids(WidgetAppQuery::entities({"b", "a"})), (QStringList{"a", "b"}));
    // Unknown ids are dropped, and an id asked for twice comes back once.
    EXPECT_EQ(ids(WidgetAppQuery::entities({"b", "unknown", "b"})), QStringList{"b"});
    EXPECT_TRUE(WidgetAppQuery::entities({}).isEmpty());
}
