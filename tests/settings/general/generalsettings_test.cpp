/*
 * Checks the models behind the General tab, and the choice of settings tab, against a shell
 * without any window. Changes go in through a model or straight into the defaults, and are then
 * looked for in the defaults, in emitted signals and in the snapshot file on disk. Each test
 * builds its own ShellFixture and attaches its models with setModel(), after setting the locale
 * where the expected currency depends on it.
 */
#include "shellfixture.h"

#include "app/settingstabselection.h"
#include "settings/generalsettingsmodel.h"
#include "shared/widget/widgetsnapshot.h"
#include "support/currentlocale.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Used by the tests that read the snapshot file back; it gives the shell the session bus for its
// keyring.
ShellOptions liveCore() {
    return ShellOptions{.keyringBus = QDBusConnection::sessionBus()};
}

// A top-level value of the snapshot file as written.
QJsonValue snapshotValue(const char* key) {
    // No path, no file and no such key all give Undefined, which equals no expected text or
    // boolean, so a snapshot that was never written fails the comparison.
    QFile file(WidgetSnapshot::fileURL().value_or(QString()));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue::Undefined;
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(key));
}

TEST(GeneralSettings, FirstLaunchFollowsTheLocale) {
    struct Case {
        const char* locale;
        const char* currency;
        int index;
        const char* firstRow;
    };
    // The index is the row of the currency in the offered list. Row 0 is US Dollar in all three
    // locales, with its name in the locale's language.
    const Case cases[] = {
        {"en_US", "USD", 0, "USD · US Dollar"},
        {"de_DE", "EUR", 1, "USD · US-Dollar"},
        // The won is not offered: it stays in effect, and no row is selected.
        {"ko_KR", "KRW", -1, "USD · 미국 달러"},
    };
    for (const Case& c : cases) {
        // Set before the shell is built, since the first-launch currency is taken from it, and put
        // in place anew for each case.
        CurrentLocale locale(c.locale);
        ShellFixture f;
        GeneralSettingsModel general;
        general.setModel(f.model.get());
        EXPECT_EQ(general.baseCurrency(), c.currency) << c.locale;
        EXPECT_EQ(general.currencyIndex(), c.index) << c.locale;
        EXPECT_EQ(general.currencyChoices().constFirst().toMap().value("label").toString().toStdString(),
                  c.firstRow);
        // Nineteen rows make 0 to 18 the valid indexes; the next test uses 19 as the first one
        // past the end.
        EXPECT_EQ(general.currencyChoices().size(), 19);
        EXPECT_EQ(general.menuBarModeIndex(), 0);
        EXPECT_EQ(general.sidebarPeriodIndex(), 0);
        EXPECT_FALSE(general.privacyMode());
    }
}

TEST(GeneralSettings, ACurrencyChangeRewritesTheSnapshotAndBumpsOnce) {
    CurrentLocale locale("en_US");
    ShellFixture f(liveCore());
    GeneralSettingsModel general;
    general.setModel(f.model.get());
    // The spies are attached after setModel(), so signals sent while setting up are not counted.
    QSignalSpy written(&f.model->fanOut(), &SaleFanOut::snapshotChanged);
    QSignalSpy bumped(f.model.get(), &AppModel::salesRevisionChanged);
    QSignalSpy stored(&f.defaults, &UserDefaults::changed);

    general.chooseCurrency(1);
    EXPECT_EQ(f.defaults.string("baseCurrency"), "EUR");
    EXPECT_EQ(f.model->fanOut().snapshot().baseCurrency, "EUR");
    // Read with no turn of the event loop in between, so the file must be written before
    // chooseCurrency() returns.
    EXPECT_EQ(snapshotValue("baseCurrency"), "EUR");
    // wait() needs a signal that arrives after it is called. Together with the count of one, this
    // shows that the bump comes later through the event loop and is not repeated.
    ASSERT_TRUE(bumped.wait(2000));
    EXPECT_EQ(bumped.size(), 1);

    // The row already in effect, and rows that do not exist, change nothing.
    stored.clear();
    written.clear();
    // Row 1 is the euro already in effect, 19 and -1 lie just outside the list, and "XYZ" is a
    // code that is not offered. None of them may reach the defaults or rewrite the snapshot.
    general.chooseCurrency(1);
    general.chooseCurrency(19);
    general.chooseCurrency(-1);
    general.setBaseCurrency("XYZ");
    EXPECT_EQ(stored.size(), 0);
    EXPECT_EQ(written.size(), 0);
}

TEST(GeneralSettings, ReselectingTheRegisteredCurrencyWritesNothing) {
    CurrentLocale locale("en_US");
    ShellFixture f(liveCore());
    GeneralSettingsModel general;
    general.setModel(f.model.get());
    // Row 0 is the dollar that en_US already gives as a registered default. Storing it would turn
    // that default into a fixed choice, and hasStoredValue() tells the two apart.
    general.chooseCurrency(0);
    EXPECT_FALSE(f.defaults.hasStoredValue("baseCurrency"));
}

TEST(GeneralSettings, PrivacyOnIsWrittenIntoTheSnapshot) {
    ShellFixture f(liveCore());
    GeneralSettingsModel general;
    general.setModel(f.model.get());
    QSignalSpy changed(&general, &GeneralSettingsModel::privacyModeChanged);
    general.setPrivacyMode(true);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(general.privacyMode());
    EXPECT_EQ(snapshotValue("privacyMode"), true);
    // A change made elsewhere (the tray) is followed too.
    f.defaults.set("privacyMode", false);
    // The second signal comes from a write that bypassed the model, so the model must be listening
    // to the defaults, and the snapshot is rewritten by that route as well.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(snapshotValue("privacyMode"), false);
}

TEST(GeneralSettings, PickersWriteCaseNamesAndShowNoRowForUnknownText) {
    ShellFixture f;
    GeneralSettingsModel general;
    general.setModel(f.model.get());
    // A stored value that matches no case selects no row, and choosing a row afterwards replaces
    // it.
    f.defaults.set("menuBarMode", QStringLiteral("sparkline"));
    EXPECT_EQ(general.menuBarModeIndex(), -1);
    general.chooseMenuBarMode(3);
    EXPECT_EQ(f.defaults.string("menuBarMode"), "iconOnly");
    general.chooseSidebarPeriod(2);
    EXPECT_EQ(f.defaults.string("sidebarRevenuePeriod"), "last30");
    EXPECT_EQ(general.sidebarPeriodIndex(), 2);
    EXPECT_EQ(general.sidebarPeriods().at(2).toMap().value("label"), "Last 30 days");
    EXPECT_EQ(general.menuBarModes().at(2).toMap().value("label"), "Today + count");
}

TEST(SettingsTabSelection, EachWindowKeepsItsOwnTab) {
    ShellFixture f;
    SettingsTabSelection settingsWindow;
    settingsWindow.setModel(f.model.get());
    // The window name forms the key, so "settings" is kept under "settings.settingsTab" and "main"
    // under "main.settingsTab".
    settingsWindow.setWindow("settings");
    SettingsTabSelection mainWindow;
    mainWindow.setModel(f.model.get());
    mainWindow.setWindow("main");
    EXPECT_EQ(settingsWindow.tab(), "general");

    settingsWindow.setTab("diagnostics");
    EXPECT_EQ(f.defaults.string("settings.settingsTab"), "diagnostics");
    EXPECT_EQ(mainWindow.tab(), "general");
    // The name of no tab is ignored, and the earlier choice stays.
    settingsWindow.setTab("advanced");
    EXPECT_EQ(settingsWindow.tab(), "diagnostics");

    // Tab names are matched by case, so "Data" is not the data tab and the window falls back to
    // the general one.
    f.defaults.set("main.settingsTab", QStringLiteral("Data"));
    EXPECT_EQ(mainWindow.tab(), "general") << "stored text of no tab";
}

} // namespace
