/*
 * Checks the registered preference defaults, the base currency fallback, the move from the old
 * islandEnabled switch to alertStyle, and the reading of enumeration texts. Registered values
 * answer reads without being stored, so the tests tell a value that can be read from one that
 * hasStoredValue reports. registerDefaultPreferences also runs the migration, which is why the
 * migration tests store or write their old values before calling it.
 */
#include "model/preferences.h"
#include "model/preferredbasecurrency.h"
#include "platform/userdefaults.h"

#include "support/currentlocale.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The defaults path is built from home, so home must stay declared first.
struct Preferences : testing::Test {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("defaults.json")};
};

} // namespace

TEST_F(Preferences, RegisteredDefaults) {
    CurrentLocale german("de_DE");
    registerDefaultPreferences(defaults);
    EXPECT_EQ(defaults.string("baseCurrency"), "EUR");
    EXPECT_EQ(preferredBaseCurrency(defaults), "EUR");
    EXPECT_EQ(defaults.string("menuBarMode"), "todayTotal");
    EXPECT_EQ(defaults.boolean("privacyMode"), false);
    EXPECT_EQ(defaults.string("alertStyle"), "both");
    EXPECT_EQ(defaults.boolean("soundEnabled"), true);
    EXPECT_EQ(defaults.string("soundName"), "chaching");
    EXPECT_EQ(defaults.boolean("quietHoursEnabled"), false);
    EXPECT_EQ(defaults.integer("quietStartMinutes"), 1320);
    EXPECT_EQ(defaults.integer("quietEndMinutes"), 480);
    EXPECT_EQ(defaults.boolean("sandboxAlerts"), false);
    EXPECT_EQ(defaults.boolean("onboardingCompleted"), false);
    EXPECT_FALSE(defaults.hasStoredValue("alertStyle")); // registration never writes

    // A stored value takes precedence over the registered EUR.
    defaults.set("baseCurrency", QString("gbp"));
    EXPECT_EQ(preferredBaseCurrency(defaults), "gbp"); // as found, case kept
}

// Nothing is registered here, so the currency comes from the current locale, with USD as the last
// resort. The second locale changes the answer at once, so an earlier result must not be kept.
TEST_F(Preferences, BaseCurrencyWithoutRegistrationOrLocaleCurrency) {
    CurrentLocale noRegion("de"); // a language alone names no currency
    EXPECT_EQ(preferredBaseCurrency(defaults), "USD");
    CurrentLocale japan("ja_JP");
    EXPECT_EQ(preferredBaseCurrency(defaults), "JPY");
}

// Only a switch that is off, with no style stored, writes a new value. When it is on, "both" still
// comes from the registered default and nothing is stored. The old key is gone afterwards in each
// row, so a later start has nothing left to migrate.
TEST_F(Preferences, LegacyIslandSwitchMigratesOnce) {
    struct Case {
        const char* name;
        std::optional<bool> islandEnabled;
        std::optional<QString> storedStyle;
        QString expectedStyle;
        bool expectStored;
    };
    const Case cases[] = {
        {"off becomes notification", false, std::nullopt, "notification", true},
        {"on keeps the default", true, std::nullopt, "both", false},
        {"a chosen style wins", false, QString("island"), "island", true},
        {"nothing to migrate", std::nullopt, std::nullopt, "both", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row, hiding the fixture's, so no row sees values stored by another.
        TemporaryHome home;
        UserDefaults d(QDir(home.configPath()).filePath("defaults.json"));
        // A missing switch and a switch set to false are different cases, so the key is written
        // only when the row has a value.
        if (c.islandEnabled)
            d.set("islandEnabled", *c.islandEnabled);
        if (c.storedStyle)
            d.set("alertStyle", *c.storedStyle);
        registerDefaultPreferences(d);
        EXPECT_FALSE(d.hasStoredValue("islandEnabled"));
        EXPECT_EQ(d.string("alertStyle"), c.expectedStyle);
        EXPECT_EQ(d.hasStoredValue("alertStyle"), c.expectStored);
    }
}

// The migration rewrites the file; values no reader has a type for are written back as they were.
TEST_F(Preferences, MigrationKeepsValuesOfUnknownShape) {
    const QString path = QDir(home.configPath()).filePath("other.json");
    {
        // The inner block closes the file, which flushes it to disk before UserDefaults reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"islandEnabled": false, "recentSearches": [1, "two", null], "layout": {"width": 3},
                      "cleared": null, "soundName": "bell"})");
    }
    UserDefaults d(path);
    registerDefaultPreferences(d);
    EXPECT_EQ(d.string("alertStyle"), "notification");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the file itself instead of asking UserDefaults, because the arrays, objects and nulls
    // under test have to survive on disk.
    const auto written = nlohmann::json::parse(file.readAll().toStdString());
    EXPECT_EQ(written["recentSearches"], nlohmann::json::parse(R"([1, "two", null])"));
    EXPECT_EQ(written["layout"], nlohmann::json::parse(R"({"width": 3})"));
    // A null must remain as a key with a null value. The contains check comes first because
    // operator[] on a const json object needs the key to exist.
    EXPECT_TRUE(written.contains("cleared") && written["cleared"].is_null());
    EXPECT_EQ(written["soundName"], "bell");
    EXPECT_EQ(written["alertStyle"], "notification");
    EXPECT_FALSE(written.contains("islandEnabled"));
}

// Enumeration texts match by exact case, so "Compact" gives the caller's fallback while "compact"
// is read. A number where text is expected and a key never stored give the fallback as well.
TEST_F(Preferences, UnreadableEnumerationTextsFallBack) {
    defaults.set("feedDensity", QString("Compact"));
    EXPECT_EQ(storedPreference(defaults, "feedDensity", FeedDensity::relaxed), FeedDensity::relaxed);
    defaults.set("feedDensity", QString("compact"));
    EXPECT_EQ(storedPreference(defaults, "feedDensity", FeedDensity::relaxed), FeedDensity::compact);
    defaults.set("appsLayout", qint64(1));
    EXPECT_EQ(storedPreference(defaults, "appsLayout", AppsLayout::grid), AppsLayout::grid);
    EXPECT_EQ(storedPreference(defaults, "sidebarRevenuePeriod", RevenuePeriod::today), RevenuePeriod::today);
}
