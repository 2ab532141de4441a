// Icon files chosen or dropped onto the wizard, and the other apps its colour step previews.
#include "wizard/iconfile.h"
#include "wizard/otherappsmodel.h"
#include "wizardfixture.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class IconFileImportTest : public WizardFixture {
protected:
    // One opaque colour fills the image, so the colour the wizard derives from it is known
    // exactly.
    QUrl iconFile(const QString& name, QColor color) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir dir;
};

TEST_F(IconFileImportTest, ALocalImageFileBecomesTheIcon) {
    const auto wizard = newWizard();
    // An icon found on the web first: the file replaces it and where it came from.
    QFile red(iconFile("red.png", Qt::red).toLocalFile());
    ASSERT_TRUE(red.open(QIODevice::ReadOnly));
    // This import carries a web address, which gives the file import below something to clear.
    wizard->importIcon(red.readAll(), QUrl("https://example.com/icon.png"));
    // The import finishes later, so the test waits for its result before starting the next one.
    ASSERT_TRUE(eventually([&] { return wizard->iconSourceURL().has_value(); }));
    const QUrl file = iconFile("blue.png", Qt::blue);
    wizard->importIconFile(file);
    // The colour turns blue only when the second import has been applied, so it serves as the sign
    // that the address can be checked.
    ASSERT_TRUE(eventually([&] { return wizard->colorHex() == "#0000FF"; }));
    EXPECT_EQ(wizard->iconSourceURL(), std::nullopt);
    EXPECT_EQ(wizard->colorHex(), "#0000FF");
    EXPECT_FALSE(wizard->resolveMessage());

    // The app keeps the image, never the path it came from.
    wizard->setName("Tally");
    const TrackedApp app = wizard->createTrackedApp();
    EXPECT_TRUE(app.iconData.has_value());
    EXPECT_EQ(app.iconSourceURL, std::nullopt);
    // Read back from the store, because createTrackedApp both returns the app and saves it.
    const std::optional<TrackedApp> stored = records().app(app.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->iconData, app.iconData);
    EXPECT_EQ(stored->iconSourceURL, std::nullopt);
}

TEST_F(IconFileImportTest, AFIFOAHugeFileOrARemoteURLOnlySetsTheMessage) {
    const auto wizard = newWizard();
    // A valid icon comes first, so the refusals below can be seen to leave its bytes and its
    // colour alone.
    wizard->importIconFile(iconFile("red.png", Qt::red));
    ASSERT_TRUE(eventually([&] { return wizard->iconData().has_value(); }));
    const QByteArray icon = *wizard->iconData();

    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile huge(dir.filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Resizing gives the file a length one byte over the limit without writing that much data.
    ASSERT_TRUE(huge.resize(iconFileMaxBytes + 1));
    for (const QString& path : {fifo, huge.fileName()}) {
        wizard->setInput(path); // a new plain name clears the message
        // A message left from the file before would satisfy the wait below at once.
        ASSERT_FALSE(wizard->resolveMessage());
        wizard->importIconFile(QUrl::fromLocalFile(path));
        ASSERT_TRUE(eventually([&] { return wizard->resolveMessage().has_value(); })) << path.toStdString();
        EXPECT_EQ(wizard->resolveMessage(), "That file isn't an image we can read.");
        EXPECT_EQ(wizard->iconData(), icon);
        EXPECT_EQ(wizard->colorHex(), "#FF0000");
    }

    wizard->setInput("Tally");
    ASSERT_FALSE(wizard->resolveMessage());
    // Attached after the first icon is in place, so any signal it records comes from the remote
    // URL.
    QSignalSpy changed(wizard.get(), &AddAppFlowModel::iconDataChanged);
    // Nothing is downloaded, and the user hears why nothing happened.
    wizard->importIconFile(QUrl("https://127.0.0.1:1/icon.png"));
    settle();
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(wizard->resolveMessage(), "That file isn't an image we can read.");
}

TEST_F(IconFileImportTest, OtherAppsAreStoredAppsBySortIndexWithoutTheWizardsApp) {
    OtherAppsModel others;
    // Checks the model's signals and indexes at every change for the rest of the test, and aborts
    // on the first breach.
    QAbstractItemModelTester tester(&others, QAbstractItemModelTester::FailureReportingMode::Fatal);
    others.setModel(model.get());
    EXPECT_EQ(others.rowCount(), 0);
    EXPECT_TRUE(others.series().isEmpty());

    const auto placed = [&](const QString& name, const QString& hex, qint64 sortIndex) {
        // The app is stored first and gets its sort index by an update, so the model has to follow
        // both inserts and updates.
        TrackedApp app = storedApp(name, hex);
        app.sortIndex = sortIndex;
        records().update(app);
        return app;
    };
    // The apps are added in the order 5, 1, 0, the reverse of their sort indexes, so a list in
    // order of insertion would fail.
    TrackedApp later = placed("Later", "#00FF00", 5);
    placed("<b>x</b>", "#ff0000", 1);
    const TrackedApp first = placed("First", "#0000FF", 0);
    // The model catches up with the store later, hence the wait before its rows are read.
    ASSERT_TRUE(eventually([&] { return others.rowCount() == 3; }));
    // Names and colours appear as stored: markup isn't escaped and the lowercase hex isn't
    // changed.
    const QVariantList expected{QVariantMap{{"name", "First"}, {"colorHex", "#0000FF"}},
                                QVariantMap{{"name", "<b>x</b>"}, {"colorHex", "#ff0000"}},
                                QVariantMap{{"name", "Later"}, {"colorHex", "#00FF00"}}};
    EXPECT_EQ(others.series(), expected);

    // Excluding an app takes effect at once, without a wait. First leaves row 0, so the rows move
    // up and Later is found at row 1 below.
    others.setExcludedAppID(uuidText(first.id));
    EXPECT_EQ(others.rowCount(), 2);
    EXPECT_EQ(others.data(others.index(0), OtherAppsModel::NameRole), "<b>x</b>");

    // A recoloured app is read again on the store's announcement.
    later.colorHex = "#123456";
    records().update(later);
    ASSERT_TRUE(
        eventually([&] { return others.data(others.index(1), OtherAppsModel::ColorHexRole) == "#123456"; }));
}

TEST_F(IconFileImportTest, TheWizardsOwnAppIsNamedOnceItIsMade) {
    const auto wizard = newWizard();
    // Read by name through the property system, so the ID has to be a declared property; it is
    // empty until the app exists.
    EXPECT_TRUE(wizard->property("trackedAppID").toString().isEmpty());
    QSignalSpy made(wizard.get(), &AddAppFlowModel::trackedAppChanged);
    wizard->setName("Tally");
    const TrackedApp app = wizard->createTrackedApp();
    // Making the app announces it exactly once, before createTrackedApp returns.
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(wizard->property("trackedAppID").toString(), uuidText(app.id));
}

} // namespace
