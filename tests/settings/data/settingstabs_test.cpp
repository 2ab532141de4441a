// The Data and Diagnostics tabs in a window of their own under the virtual display, on a real store and the
// test relay: used with the pointer and keys, each state as a PNG in light and dark, and no QML warning.
#include "settingsfixture.h"

#include "clipboardtext.h"
#include "design/palette.h"
#include "design/theme.h"
#include "platform/log.h"
#include "settings/datasettingsmodel.h"
#include "settings/diagnosticssettingsmodel.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Refers to the statically linked QML plugins by name so that the linker keeps them; without this
// the engine could not find their modules when the fixture's QML imports them.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppDetailPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SettingsPlugin)

namespace {

// Adds a real window to the settings fixture. A test stores its records, calls show() for a tab,
// then finds items by object name and drives them with synthetic pointer and key events. Items are
// looked up afresh for most steps, because a pointer to one may dangle once its part of the window
// is rebuilt. TearDown fails a test that passed its own checks but made QML print a warning.
class SettingsTabs : public SettingsFixture {
protected:
    // The theme is one object shared by all tests in the process, so each test sets it to light
    // rather than trust what ran before.
    void SetUp() override { Theme::instance()->setDark(false); }

    void TearDown() override {
        // The window goes before the warnings are read, so those raised while its QML is being
        // destroyed are counted too.
        view.reset();
        EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
        Theme::instance()->setDark(false);
    }

    // Replaces the window of an earlier call and returns the tab item, or null when the QML did
    // not load, after reporting its errors as failures. Items kept from the earlier window are
    // invalid afterwards.
    QQuickItem* show(const QString& tabName, QSize size = {560, 640}) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The import path, the warning watch and the initial properties all have to be in place
        // before setSource, which loads the QML and evaluates its bindings at once.
        warnings.watch(*view->engine());
        view->setInitialProperties(
            {{"appModel", QVariant::fromValue<QObject*>(model.get())}, {"tabName", tabName}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        view->setSource(QUrl("qrc:/settings-data-tests/TabFixture.qml"));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        if (!view->rootObject())
            return nullptr;
        Theme::paintWindow(view.get());
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Key events need an active window with a focused item; being exposed is enough for
        // drawing but not for typing.
        view->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        frames();
        return view->rootObject()->property("tab").value<QQuickItem*>();
    }

    void frames(int msecs = 200) {
        // The condition never holds, so this spins the loop for its full 50 ms. The default
        // therefore waits about 250 ms in all, and frames(50) about 100 ms.
        eventually([] { return false; }, 50);
        QTest::qWait(msecs);
    }

    QQuickItem* item(const QString& name) {
        // Invisible items are left out, so null also means hidden; tests use that to check that
        // something is not shown.
        const QList<QQuickItem*> found = visibleNamed(view->contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }

    void click(QQuickItem* target) {
        // A fatal assertion in a void helper leaves the helper but not the test: the failure is
        // recorded and the caller carries on with its next line.
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(target));
        frames(100);
    }

    // The visible control showing exactly this text (a popup's entry, a dialog's button), its mnemonic
    // marker aside.
    QQuickItem* itemWithText(const QString& text) {
        // Asking for a `down` property passes over plain text items that show the same words. The
        // marker is removed first, so "&Save" is found as "Save". Null when no such control is
        // visible.
        for (QQuickItem* candidate : allItems(view->contentItem())) {
            if (candidate->isVisible() && candidate->property("text").toString().remove(u'&') == text &&
                candidate->property("down").isValid())
                return candidate;
        }
        return nullptr;
    }

    // Chooses the file in the open save dialog as a user would: the folder, then the name typed over the
    // proposed one, then Save.
    void acceptSaveDialog(QQuickItem* tab, const QString& path) {
        // For ".../missing/sales.csv" the dialog is sent to ".../missing" and "sales.csv" is
        // typed.
        acceptSaveDialog(tab, QFileInfo(path).path(), QFileInfo(path).fileName());
    }
    // Takes the typed text separately so that it may contain a folder of its own, as in
    // "gone/sales.csv".
    void acceptSaveDialog(QQuickItem* tab, const QString& folder, const QString& typed) {
        QObject* dialog = tab->findChild<QObject*>("exportDialog");
        ASSERT_NE(dialog, nullptr);
        // The dialog opens after the rows have been read, so this wait also covers the export that
        // was just asked for.
        ASSERT_TRUE(eventually([&] { return dialog->property("visible").toBool(); }));
        frames();
        QQuickItem* field = item("fileNameTextField");
        ASSERT_NE(field, nullptr);
        // The proposed name is derived from the manual clock, so it is the same on every run.
        EXPECT_EQ(field->property("text").toString(),
                  DataSettingsModel::proposedFileName(clock.now()) + ".csv");
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        screenshot("data-save-dialog");
        click(field);
        // Selects the proposed name, so the first typed character replaces it instead of being
        // added to it.
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        // Characters are sent as Latin-1, where one outside that set becomes zero, so names typed
        // here must stay within it.
        for (const QChar character : typed)
            QTest::keyClick(view.get(), character.toLatin1());
        QTest::keyClick(view.get(), Qt::Key_Return);
        frames(100);
        // The dialog must still be open after Return: click() fails when no Save button is
        // visible.
        click(itemWithText("Save"));
    }

    // Without `settle` the picture is taken at once, before any event is delivered.
    void screenshot(const QString& name, bool settle = true) {
        if (settle)
            frames();
        // Renders the window as it is now. The name and the theme make the file name, so "data" in
        // light gives data-light.png, and a second picture under the same name replaces the first.
        const QImage image = view->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString folder = QDir(screenshotDir()).filePath("settings");
        QDir().mkpath(folder);
        const QString suffix = Theme::instance()->dark() ? "-dark" : "-light";
        EXPECT_TRUE(image.save(QDir(folder).filePath(name + suffix + ".png")));
    }

    // Always ends in light, whatever the theme was before the call.
    void bothAppearances(const QString& name) {
        screenshot(name);
        Theme::instance()->setDark(true);
        screenshot(name);
        Theme::instance()->setDark(false);
    }

    // Declared before the view so that it outlives it, including when a test ends without TearDown
    // having reset the window.
    QmlWarnings warnings;
    std::unique_ptr<QQuickView> view;
};

// What Python's csv module reads from an export file.
QJsonObject readBack(const QString& path) {
    QProcess python;
    python.start("python3", {CSV_READER, path});
    // Needs python3 on the path. A reader that fails or prints something other than JSON gives an
    // empty object, so the caller's comparisons fail as well.
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The header row is included, which is why the expected lists below begin with "id".
QStringList firstColumn(const QJsonObject& parsed) {
    QStringList ids;
    for (const QJsonValue& row : parsed.value("rows").toArray())
        ids << row.toArray().first().toString();
    return ids;
}

// Each range chosen with the pointer, saved through the dialog and read back as a spreadsheet would.
TEST_F(SettingsTabs, EachRangeIsExportedThroughTheTab) {
    storeFixture();
    QQuickItem* tab = show("data");
    ASSERT_NE(tab, nullptr);
    auto* settings = tab->property("settings").value<DataSettingsModel*>();
    ASSERT_NE(settings, nullptr);
    // The stored count takes in the sandbox sale, which an export leaves out unless test sales are
    // included.
    EXPECT_EQ(item("storedCounts")->property("text").toString(), "3 apps, 4 sales");
    QTemporaryDir folder;
    // Expected ids follow from the fixture's dates: sale-1 is from 2025, so it appears under "All
    // time" alone, and sale-4 is the sandbox sale, so it appears just where test sales are
    // included.
    const struct {
        const char* label;
        bool includeTest;
        QStringList ids;
    } cases[] = {
        {"All time", false, {"id", "sale-1", "sale-2", "sale-3"}},
        {"All time", true, {"id", "sale-1", "sale-2", "sale-3", "sale-4"}},
        {"This year", false, {"id", "sale-2", "sale-3"}},
        {"Last 30 days", true, {"id", "sale-2", "sale-3", "sale-4"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        click(item("rangePicker"));
        click(itemWithText(c.label));
        // The switch keeps its state from one case to the next, so it is clicked only when it
        // differs; from the second case on, each case flips it.
        if (settings->includeTest() != c.includeTest)
            click(visibleNamed(item("includeTestToggle"), "switch").value(0));
        ASSERT_EQ(DataSettingsModel::label(settings->range()), c.label);
        ASSERT_EQ(settings->includeTest(), c.includeTest);

        click(item("exportButton"));
        // The rows are read on the tab's worker.
        EXPECT_TRUE(eventually([&] {
            // One is taken off for the header: four expected ids give "3 sales".
            return item("exportMessage")->property("text").toString() ==
                   QString("%1 sales").arg(c.ids.size() - 1);
        }));
        ASSERT_TRUE(settings->hasExportDocument());
        // A new name for each case, so none can read back a file left by the one before.
        const QString path = folder.filePath(QString("export-%1.csv").arg(n++));
        acceptSaveDialog(tab, path);
        // The document is held until the save has ended, whether well or badly, so its absence
        // marks the end and the message tells which it was.
        ASSERT_TRUE(eventually([&] { return !settings->hasExportDocument(); }));
        EXPECT_EQ(item("exportMessage")->property("text").toString(), "Exported.");

        const QJsonObject parsed = readBack(path);
        // The file starts without a byte order mark and ends its lines with CR LF; the column
        // count is checked on the header row.
        EXPECT_FALSE(parsed.value("bom").toBool());
        EXPECT_TRUE(parsed.value("crlf").toBool());
        EXPECT_EQ(firstColumn(parsed), c.ids);
        EXPECT_EQ(parsed.value("rows").toArray().first().toArray().size(), 13);
    }
}

TEST_F(SettingsTabs, ResetEmptiesTheCountsLive) {
    storeFixture();
    QQuickItem* tab = show("data");
    ASSERT_NE(tab, nullptr);
    bothAppearances("data");
    click(item("resetButton"));
    ASSERT_NE(item("dialogConfirm"), nullptr);
    bothAppearances("data-reset-confirmation");
    // Cancel erases nothing.
    click(item("dialogCancel"));
    EXPECT_EQ(item("storedCounts")->property("text").toString(), "3 apps, 4 sales");

    click(item("resetButton"));
    click(item("dialogConfirm"));
    // The text and the button are awaited separately, so the test does not depend on which of them
    // changes first. The same window stays open throughout, which shows that the counts follow the
    // store.
    ASSERT_TRUE(eventually(
        [&] { return item("storedCounts")->property("text").toString() == "0 apps, 0 sales"; }, 10000));
    EXPECT_TRUE(eventually([&] { return item("resetButton")->isEnabled(); }, 10000));
    screenshot("data-empty");
}

// The range picker's popup with the pointer over an entry: the entry takes the selection under its label.
TEST_F(SettingsTabs, TheRangePopupHighlightsTheEntryUnderThePointer) {
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        // Each pass builds a new window, with the theme already set when its QML loads.
        ASSERT_NE(show("data"), nullptr);
        QQuickItem* picker = item("rangePicker");
        ASSERT_NE(picker, nullptr);
        click(picker);
        auto* popup = picker->property("popup").value<QObject*>();
        // Waits until the popup is fully open, because an entry still moving into place would not
        // be where the pointer is sent.
        ASSERT_TRUE(eventually([&] { return popup->property("opened").toBool(); }));
        auto* list = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* entry = nullptr;
        // Asks the popup's list for the item of row 1; it stays null when the list has not created
        // that row, and the next check catches this.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, 1));
        ASSERT_NE(entry, nullptr);
        // Entry coordinates are turned into scene coordinates, which are those the window's mouse
        // events use.
        QTest::mouseMove(view.get(), entry->mapToScene(entry->boundingRect().center()).toPoint());
        ASSERT_TRUE(eventually([&] { return picker->property("highlightedIndex").toInt() == 1; }));
        EXPECT_EQ(entry->property("background").value<QQuickItem*>()->property("color").value<QColor>(),
                  Theme::instance()->selectionFill());
        screenshot("data-range-popup-highlighted");
    }
    Theme::instance()->setDark(false);
}

TEST_F(SettingsTabs, ExportMessagesAndAnUnwritableFolder) {
    QQuickItem* tab = show("data", {520, 420});
    ASSERT_NE(tab, nullptr);
    // The store is still empty here, so the export ends in a message and no dialog has to be dealt
    // with.
    click(item("exportButton"));
    EXPECT_TRUE(eventually(
        [&] { return item("exportMessage")->property("text").toString() == "No sales in this range."; }));
    screenshot("data-no-sales");

    storedSale(storedApp("<b>x</b>", 0), "only", noon);
    click(item("exportButton"));
    EXPECT_TRUE(eventually([&] { return item("exportMessage")->property("text").toString() == "1 sales"; }));
    QTemporaryDir folder;
    acceptSaveDialog(tab, folder.filePath("missing/sales.csv"));
    auto* settings = tab->property("settings").value<DataSettingsModel*>();
    // A failed save drops the document too, so the second attempt below has to begin with a new
    // export.
    ASSERT_TRUE(eventually([&] { return !settings->hasExportDocument(); }));
    EXPECT_TRUE(item("exportMessage")->property("text").toString().startsWith("Export failed: "));
    bothAppearances("data-export-failed-minimum-size");

    // A folder that is not there, typed with the name: the reason, and no file anywhere.
    click(item("exportButton"));
    acceptSaveDialog(tab, folder.path(), "gone/sales.csv");
    ASSERT_TRUE(eventually([&] { return !settings->hasExportDocument(); }));
    const QString message = item("exportMessage")->property("text").toString();
    EXPECT_TRUE(message.startsWith("Export failed: ")) << message.toStdString();
    // The message must be longer than its prefix, so that some reason follows it.
    EXPECT_GT(message.size(), QString("Export failed: ").size());
    // Shows that the missing "gone" folder was not created. The two relative paths below are
    // looked for in the working directory, where a name taken without its folder would have
    // landed.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists("gone/sales.csv")) << "nothing beside the program either";
    EXPECT_FALSE(QFileInfo::exists("sales.csv"));
}

// Kept ahead of the tests that fill the log.
TEST_F(SettingsTabs, DiagnosticsOfAnEmptyStore) {
    ASSERT_TRUE(Log::recentEntries().isEmpty());
    show("diagnostics", {560, 900});
    // The "noSources" item is not shown while a report is loading, so its appearance also means
    // that the first report has arrived.
    ASSERT_TRUE(eventually([&] { return item("noSources") != nullptr; }));
    EXPECT_EQ(item("logText")->property("text").toString(), "No log entries in the last 24 hours.");
    EXPECT_TRUE(item("copyButton")->isEnabled());
    bothAppearances("diagnostics-empty");
}

TEST_F(SettingsTabs, DiagnosticsBeforeAndAfterTheReport) {
    // Installed before the messages are written, so that they are recorded for the report to read.
    Log::install();
    // Numbered 0 to 59: enough lines to make the log scroll, with the last number looked for at
    // the end of the test.
    for (int i = 0; i < 60; ++i)
        qCInfo(Log::relay).noquote() << "Relay reconnect attempt" << i
                                     << "failed: the remote host closed the connection";
    // One message with both markup and a mail address: further down the markup must come through
    // as plain characters and the address must be gone.
    qCWarning(Log::poll).noquote() << "Poll failed for <b>x</b>: HTTP 401 for anna@example.com";
    storeFixture();
    // Opens on the other tab so that the window is already exposed and active; show() itself runs
    // the event loop, which would let the first report finish unseen.
    ASSERT_NE(show("data", {560, 1100}), nullptr);
    // Switched to without a turn of the event loop, so the first report is still on its way: no rows, no
    // "No sources yet.", a progress bar, nothing to copy.
    view->rootObject()->setProperty("tabName", "diagnostics");
    QQuickItem* tab = view->rootObject()->property("tab").value<QQuickItem*>();
    ASSERT_NE(tab, nullptr);
    auto* diagnostics = tab->property("diagnostics").value<DiagnosticsSettingsModel*>();
    ASSERT_NE(diagnostics, nullptr);
    ASSERT_FALSE(diagnostics->hasReport());
    EXPECT_TRUE(diagnostics->loading());
    EXPECT_EQ(item("noSources"), nullptr);
    EXPECT_TRUE(visibleNamed(view->contentItem(), "sourceRow").isEmpty());
    EXPECT_NE(item("logProgress"), nullptr);
    EXPECT_FALSE(item("copyButton")->isEnabled());
    EXPECT_FALSE(item("refreshButton")->isEnabled());
    for (bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        // Settling would deliver events and with them the report, so both pictures are taken
        // without it.
        screenshot("diagnostics-loading", false);
    }
    Theme::instance()->setDark(false);
    ASSERT_TRUE(eventually([&] { return diagnostics->hasReport(); }));
    frames();
    EXPECT_EQ(item("logProgress"), nullptr);
    EXPECT_EQ(visibleNamed(view->contentItem(), "sourceRow").size(), 3);
    const QList<QQuickItem*> statuses = visibleNamed(view->contentItem(), "sourceStatus");
    ASSERT_EQ(statuses.size(), 3);
    // Rows come in the order the sources were stored: connected, waiting, error. The first two use
    // the secondary colour and the error the negative one.
    EXPECT_EQ(statuses[0]->property("color").value<QColor>().rgba(),
              Theme::instance()->secondaryLabel().rgba());
    EXPECT_EQ(statuses[1]->property("color").value<QColor>().rgba(),
              Theme::instance()->secondaryLabel().rgba());
    EXPECT_EQ(statuses[2]->property("color").value<QColor>().rgba(),
              Theme::instance()->negativeText().rgba());
    // Outside text shows its tags as text.
    const QList<QQuickItem*> titles = visibleNamed(view->contentItem(), "sourceTitle");
    EXPECT_EQ(titles[2]->property("text").toString(), "<b>x</b> · Polar");
    EXPECT_EQ(titles[2]->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(statuses[2]->property("textFormat").toInt(), Qt::PlainText);
    const QList<QQuickItem*> details = visibleNamed(view->contentItem(), "sourceDetail");
    // The waiting source was stored without a last event.
    EXPECT_TRUE(details[1]->property("text").toString().endsWith("last event never"));
    EXPECT_TRUE(item("logText")->property("text").toString().contains("Poll failed for <b>x</b>"));
    EXPECT_FALSE(item("logText")->property("text").toString().contains("anna@example.com"));
    bothAppearances("diagnostics");

    // Copy, then "Copied" for two seconds on the tab's clock.
    click(item("copyButton"));
    EXPECT_EQ(clipboardText(), diagnostics->report()->diagnosticsText());
    EXPECT_EQ(item("copyButton")->property("text").toString(), "Copied");
    screenshot("diagnostics-copied");
    // The tab's timer runs on the manual scheduler, so two seconds pass at once; frames() then
    // lets the label update.
    scheduler.advance(std::chrono::milliseconds(2000));
    frames(50);
    EXPECT_EQ(item("copyButton")->property("text").toString(), "Copy Diagnostics");

    // The log can be selected with the keyboard and the pointer, and not edited. The window is made tall
    // enough to show it whole.
    view->resize(560, 1150);
    frames();
    QQuickItem* log = item("logText");
    // The log scrolls inside its box, so the pointer goes to its first lines.
    const QPoint start = log->mapToScene(QPointF(4, 4)).toPoint();
    const QPoint end = log->mapToScene(QPointF(200, 30)).toPoint();
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view.get(), end);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, end);
    frames(50);
    EXPECT_FALSE(log->property("selectedText").toString().isEmpty());
    EXPECT_TRUE(log->hasActiveFocus());
    // Relies on the focus the drag has just given the log; without it the shortcut would go
    // elsewhere.
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(log->property("selectedText").toString().size(), log->property("text").toString().size());
    // With everything selected, a typed letter would replace the whole text if the log could be
    // edited, so finding its last entry still there proves that it cannot.
    QTest::keyClick(view.get(), Qt::Key_X);
    EXPECT_TRUE(log->property("text").toString().contains("Relay reconnect attempt 59"));

    view->resize(520, 420);
    screenshot("diagnostics-minimum-size");
}

TEST_F(SettingsTabs, ReconnectAgainstTheTestRelay) {
    storeFixture();
    show("diagnostics");
    // The fixture starts nothing, so the relay is idle until the test calls start().
    EXPECT_EQ(item("relayStatus")->property("text").toString(), "Idle");
    EXPECT_EQ(item("relayServer")->property("text").toString(), "127.0.0.1");
    auto starting = model->start();
    ASSERT_TRUE(
        eventually([&] { return item("relayStatus")->property("text").toString() == "Live"; }, 10000));
    EXPECT_EQ(item("relayDot")->property("color").value<QColor>().rgba(), Palette::positive().rgba());
    // Counted after the first connection is live, so a higher number later can only come from the
    // reconnect.
    const int connections = relay.streamConnectionCount();
    click(item("reconnectButton"));
    // The new stream is awaited before the status text, which may still say "Live" from the old
    // connection and would let the next wait pass too early.
    ASSERT_TRUE(eventually([&] { return relay.streamConnectionCount() > connections; }, 10000));
    ASSERT_TRUE(
        eventually([&] { return item("relayStatus")->property("text").toString() == "Live"; }, 10000));
    bothAppearances("diagnostics-live");
}

} // namespace
