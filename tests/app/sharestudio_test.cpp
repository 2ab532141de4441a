/*
 * Drives the share studio window as a user would, with xdotool clicks and keys, and checks the
 * ShareStudioModel behind it. StudioShell::open puts a share request on the app model, or asks it
 * for today's recap, and waits until the studio window appears; the tests then reach its items by
 * object name and its model through the window's "studio" property. Clicks, renders and window
 * changes take effect in the event loop, so most steps are followed by a qWaitFor on the state
 * they should bring about. Further tests cover saving, reduced motion and screenshots of the
 * templates in both themes.
 */
#include "design/motion.h"
#include "design/theme.h"
#include "platform/savelocation.h"
#include "sharing/sharecardrenderer.h"
#include "sharing/sharestudiomodel.h"
#include "shellfixture.h"

#include "support/imagedifference.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The studio is found among the application's top-level windows by object name. Hidden windows are
// skipped, so one that has been closed but not yet destroyed does not count.
QQuickWindow* studioWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("shareStudio") && window->isVisible())
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

// Accepts a null window, and also gives nullptr when the property is missing or holds another
// type.
ShareStudioModel* studioOf(QQuickWindow* window) {
    return window ? window->property("studio").value<ShareStudioModel*>() : nullptr;
}

// Searches the visual tree, which also holds the items repeaters make.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    // The first match in depth-first order wins, whether or not it is visible, so tests that care
    // about visibility check it themselves.
    if (root->objectName() == name)
        return root;
    for (QQuickItem* item : root->childItems()) {
        if (QQuickItem* found = findItem(item, name))
            return found;
    }
    return nullptr;
}

QQuickItem* child(QQuickWindow* window, const char* name) {
    return findItem(window->contentItem(), QString::fromLatin1(name));
}

// Fills in sale, milestone and recap together, with the sale shown first. The app name goes into
// both the sale and the milestone, and the date is fixed so that the card does not change from day
// to day.
ShareRequest saleRequest(const QString& appName) {
    ShareRequest request;
    request.id = QUuid::createUuid();
    const QDateTime at(QDate(2026, 3, 4), QTime(15, 41));
    request.sale = SaleShare{.appName = appName,
                             .colorHex = QStringLiteral("#0A84FF"),
                             .iconData = std::nullopt,
                             .amount = Money{4999, QStringLiteral("USD")},
                             .phrase = QStringLiteral("New purchase"),
                             .flag = QStringLiteral("🇩🇪"),
                             .date = at};
    request.milestone = MilestoneShare{.title = QStringLiteral("$1,000 total revenue"),
                                       .symbol = QStringLiteral("trophy.fill"),
                                       .appName = appName,
                                       .colorHex = QStringLiteral("#0A84FF"),
                                       .iconData = std::nullopt};
    request.recap.date = at;
    request.recap.total = Money{128040, QStringLiteral("USD")};
    request.recap.salesCount = 12;
    request.initial = ShareTemplate::sale;
    return request;
}

// Clicks like a user, through the X server, at the centre of an item (or a point of it).
void clickAt(QQuickItem* item, QPointF point = {-1, -1}) {
    // A negative x, as in the default argument, stands for the centre: an item of 120 by 40 is
    // clicked at (60, 20).
    if (point.x() < 0)
        point = QPointF(item->width() / 2, item->height() / 2);
    // xdotool works in screen coordinates. execute() returns when xdotool has exited, but the
    // click is handled only once this process runs its event loop again, so callers wait for the
    // effect.
    const QPoint global = item->mapToGlobal(point).toPoint();
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(global.x()),
                                                  QString::number(global.y()), "click", "1"});
}

class StudioShell : public testing::Test {
protected:
    void TearDown() override {
        // Theme and motion settings are shared by the whole process. They are put back here so
        // that a dark or reduced-motion test does not colour the ones after it.
        Theme::instance()->setDark(false);
        Motion::setReduced(false);
        EXPECT_TRUE(fixture.warnings.isEmpty()) << fixture.warnings.join('\n').toStdString();
    }
    // Opens the studio for `request` over the main window.
    QQuickWindow* open(std::optional<ShareRequest> request = std::nullopt) {
        // The main window is opened on the first call and reused by later ones in the same test.
        if (!main)
            main = fixture.openMainWindow();
        if (request)
            fixture.model->setShareRequest(std::move(request));
        else
            fixture.model->shareRecap();
        QQuickWindow* window = nullptr;
        // The predicate stores the window while it polls. EXPECT is used because gtest's ASSERT
        // macros cannot stand in a function that returns a value; on a timeout the result is null,
        // and callers assert on it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = studioWindow()) != nullptr; }));
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    ShellFixture fixture;
    QQuickWindow* main = nullptr;
};

TEST_F(StudioShell, OpensOverTheMainWindowFreshForEachRequestAndEscapeCloses) {
    // A QPointer turns null when its window is destroyed, which is how the test sees that a studio
    // is really gone and not merely hidden.
    QPointer<QQuickWindow> first = open();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transientParent(), main);
    EXPECT_EQ(first->modality(), Qt::WindowModal);
    EXPECT_EQ(first->size(), QSize(980, 640));
    ShareStudioModel* studio = studioOf(first);
    ASSERT_TRUE(studio);
    EXPECT_EQ(studio->options().shareTemplate, ShareTemplate::recap);
    EXPECT_FALSE(studio->showsCardPane());
    // Leaves a mark on the first studio: the second must open in landscape, which shows that the
    // format was not carried over.
    studio->setFormat(QStringLiteral("story"));

    fixture.model->setShareRequest(saleRequest(QStringLiteral("Tally")));
    // The first window has to be gone before the next lookup, or studioWindow() could return it
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first; }));
    QPointer<QQuickWindow> second = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (second = studioWindow()) != nullptr; }));
    ASSERT_TRUE(second);
    EXPECT_EQ(studioOf(second)->options().format, ShareFormat::landscape);
    EXPECT_EQ(studioOf(second)->options().shareTemplate, ShareTemplate::sale);

    // The key press goes to whichever window has the focus, so the studio must be active first.
    second->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Escape"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model->shareRequest().has_value(); }));
    EXPECT_FALSE(fixture.model->shareRequest().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second; }));
}

TEST_F(StudioShell, ClosingTheWindowClearsTheRequest) {
    QPointer<QQuickWindow> window = open();
    ASSERT_TRUE(window);
    // The request is cleared within close() itself, while the window is destroyed later, from the
    // event loop.
    window->close();
    EXPECT_FALSE(fixture.model->shareRequest().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window; }));
}

TEST_F(StudioShell, ANewUserClicksAStyleAndASizeThenCopies) {
    QQuickWindow* window = open(saleRequest(QStringLiteral("Tally")));
    ASSERT_TRUE(window);
    ShareStudioModel* studio = studioOf(window);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    clickAt(child(window, "styleTile_bold"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->style() == QLatin1String("bold"); }));
    QQuickItem* sizes = child(window, "formatPicker");
    // Five sixths of the width is the middle of the last of three equal parts: in a picker 300
    // wide, x is 250, between 200 and 300.
    clickAt(sizes, QPointF(sizes->width() * 5 / 6, sizes->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->format() == QLatin1String("story"); }));
    // The clicked style is also remembered in the defaults, not just in this studio.
    EXPECT_EQ(fixture.defaults.string(QStringLiteral("shareStyle")), QStringLiteral("bold"));

    QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+c"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->status() == QLatin1String("Image copied"); }));
    QProcess xclip;
    // xclip asks this process for the clipboard's content, so the event loop has to keep running
    // meanwhile. Waiting on the spy does that, where QProcess's own blocking wait would leave the
    // request unanswered.
    QSignalSpy finished(&xclip, &QProcess::finished);
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(finished.wait(10000));
    const QByteArray pasted = xclip.readAllStandardOutput();
    // The card as rendered again now; the large amount's antialiasing may differ by a few levels between
    // two renders, so the pictures are compared, not the bytes.
    const QImage card =
        QImage::fromData(renderCardPNG(*studio->request(), studio->options(), studio->context()));
    const QImage pastedImage = QImage::fromData(pasted, "PNG");
    EXPECT_EQ(pastedImage.size(), QSize(1080, 1920));
    ASSERT_EQ(pastedImage.size(), card.size());
    // Both images are brought to the same pixel format first, so that the comparison sees colours
    // and not storage layout.
    EXPECT_LE(largestDifference(pastedImage.convertToFormat(card.format()), card), 16);
    EXPECT_TRUE(child(window, "statusLine")->isVisible());
}

// Today's recap alone hides the Card pane; the style tiles keep the column's width all the same.
TEST_F(StudioShell, ARecapOnlyStudioTakesClicksOnItsStyles) {
    QQuickWindow* window = open();
    ASSERT_TRUE(window);
    ShareStudioModel* studio = studioOf(window);
    ASSERT_FALSE(studio->showsCardPane());
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->hasRendered(); }));
    QQuickItem* sizes = child(window, "formatPicker");
    for (const char* style : {"celebrate", "minimal", "bold", "receipt", "orchard"}) {
        SCOPED_TRACE(style);
        // The temporary string behind qPrintable lives until the end of this full expression,
        // which covers the lookup.
        QQuickItem* tile = child(window, qPrintable(QStringLiteral("styleTile_") + style));
        ASSERT_TRUE(tile);
        EXPECT_GE(tile->width(), 60) << "a tile of the column's width, not a speck";
        // Both right edges are mapped to scene coordinates, as the tile and the picker have
        // different parents to measure from. Half a pixel is allowed for rounding.
        EXPECT_LE(tile->mapToItem(nullptr, QPointF(tile->width(), 0)).x(),
                  sizes->mapToItem(nullptr, QPointF(sizes->width(), 0)).x() + 0.5)
            << "within the column";
    }
    clickAt(child(window, "styleTile_receipt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->style() == QLatin1String("receipt"); }));
    clickAt(sizes, QPointF(sizes->width() * 5 / 6, sizes->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->format() == QLatin1String("story"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->hasRendered(); }));
    QTest::qWait(800); // the preview's frame settles on the new size
    QDir().mkpath(qEnvironmentVariable("PENNYLOFT_SCREENSHOT_DIR", QStringLiteral("screenshots")) +
                  QStringLiteral("/sharing-studio"));
    saveScreenshot(window, QStringLiteral("sharing-studio/recap-only-clicked"));
}

// A titled dialog that says Save, in Pictures (home without one). A folder that is not there: the reason
// shows under the buttons, nothing is written and nothing says "Saved"; the next save starts without it.
TEST_F(StudioShell, SavesThroughTheFileDialogAndSaysWhyWhenItCannot) {
    QQuickWindow* window = open(saleRequest(QStringLiteral("Tally")));
    ASSERT_TRUE(window);
    ShareStudioModel* studio = studioOf(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->hasRendered(); }));
    clickAt(child(window, "saveButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->exporting(); }));
    // The dialog is a QML object, so it is reached through properties: from the window to its
    // view, and from there to the saveDialog.
    QObject* dialog = window->property("view").value<QObject*>()->property("saveDialog").value<QObject*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), "Save PNG");
    EXPECT_EQ(dialog->property("acceptLabel").toString(), "Save");
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), studio->proposedFolder());
    EXPECT_EQ(dialog->property("selectedFile").toUrl(), studio->proposedFile());
    EXPECT_EQ(studio->proposedFile().fileName(), QStringLiteral("Pennyloft Sale.png"));
    EXPECT_EQ(QFileInfo(studio->proposedFile().toLocalFile()).absolutePath(),
              SaveLocation::proposedFolder(QStandardPaths::PicturesLocation));

    QTemporaryDir folder;
    // The temporary folder exists but its "missing" subfolder does not, so the file cannot be
    // created whatever rights the user has.
    const QString missing = folder.filePath(QStringLiteral("missing/Pennyloft Sale.png"));
    // The dialog's answer as its accepted handler passes it on.
    studio->finishExport(QUrl::fromLocalFile(missing));
    // The answer was handed to the model directly and the dialog itself was never accepted, so it
    // has to be closed by hand here and after the second save.
    QMetaObject::invokeMethod(dialog, "close");
    EXPECT_TRUE(studio->saveError().startsWith("Couldn't save the image: "))
        << studio->saveError().toStdString();
    // Longer than the bare prefix, so a reason must follow it.
    EXPECT_GT(studio->saveError().size(), QString("Couldn't save the image: ").size());
    QQuickItem* line = child(window, "saveError");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->property("text").toString(), studio->saveError());
    EXPECT_NE(studio->status(), QStringLiteral("Saved"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    saveScreenshot(window, "share-studio-save-failed");

    clickAt(child(window, "saveButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->exporting(); }));
    // The old error goes as soon as a new save begins, before the dialog has been answered.
    EXPECT_TRUE(studio->saveError().isEmpty());
    const QString path = folder.filePath(QStringLiteral("Pennyloft Sale.png"));
    studio->finishExport(QUrl::fromLocalFile(path));
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->status() == QLatin1String("Saved"); }));
    EXPECT_FALSE(line->isVisible());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), renderCardPNG(*studio->request(), studio->options(), studio->context()));
}

// Under reduced motion a new card only fades in: the frame takes the new format's size at once.
TEST_F(StudioShell, ReducedMotionOnlyFadesTheNewCardIn) {
    // Set before the window opens; TearDown switches it off again.
    Motion::setReduced(true);
    QQuickWindow* window = open();
    ASSERT_TRUE(window);
    // The preview has two layers that take turns. Whichever is not in front now receives the next
    // card: if firstInFront is true, previewSecond fades in and previewFirst ends at opacity 0.
    const bool firstInFront = child(window, "cardPreview")->property("firstInFront").toBool();
    QQuickItem* frame = child(window, "previewFrame");
    const QSizeF before = frame->size();
    studioOf(window)->setFormat(QStringLiteral("square"));
    // Read straight after setFormat, with no event loop in between, so a size that was animated
    // would still show its old value here.
    const QSizeF after = frame->size();
    EXPECT_NE(after, before);
    QQuickItem* coming = child(window, firstInFront ? "previewSecond" : "previewFirst");
    EXPECT_LT(coming->opacity(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return coming->opacity() == 1.0; }));
    EXPECT_EQ(child(window, firstInFront ? "previewFirst" : "previewSecond")->opacity(), 0.0);
    EXPECT_EQ(frame->size(), after) << "nothing moved";
}

// The name serves both as the test's suffix and, with underscores turned into hyphens, as the
// screenshot's name: "sale_light" is saved as "sale-light".
struct ShotCase {
    const char* name;
    ShareTemplate shareTemplate;
    bool dark;
    bool privacy;
    const char* appName;
};

// StudioShell is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class StudioScreenshots : public StudioShell, public testing::WithParamInterface<ShotCase> {};

TEST_P(StudioScreenshots, ShowTheSheetWithItsStatusLine) {
    const ShotCase& c = GetParam();
    Theme::instance()->setDark(c.dark);
    // Theme and privacy are set before open(), so the studio starts with them. The amount mode
    // checked below has to follow from the privacy setting alone.
    fixture.defaults.set(QStringLiteral("privacyMode"), c.privacy);
    ShareRequest request = saleRequest(QString::fromUtf8(c.appName));
    request.initial = c.shareTemplate;
    // Without a sale and a milestone the request holds the recap alone, as it does when the studio
    // is opened for today's recap.
    if (c.shareTemplate == ShareTemplate::recap) {
        request.sale.reset();
        request.milestone.reset();
    }
    QQuickWindow* window = open(request);
    ASSERT_TRUE(window);
    ShareStudioModel* studio = studioOf(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->hasRendered(); }));
    // Copying brings up the status line. The shot waits for full opacity so that it does not catch
    // the line halfway through its fade.
    studio->copy();
    EXPECT_TRUE(QTest::qWaitFor([&] { return child(window, "statusLine")->opacity() == 1.0; }));
    EXPECT_EQ(studio->options().amountMode, c.privacy ? ShareAmountMode::hidden : ShareAmountMode::exact);
    QDir().mkpath(qEnvironmentVariable("PENNYLOFT_SCREENSHOT_DIR", QStringLiteral("screenshots")) +
                  QStringLiteral("/sharing-studio"));
    saveScreenshot(window, QStringLiteral("sharing-studio/") + QString::fromLatin1(c.name).replace('_', '-'));
}

// The "sale_dark_hostile" row uses an app name that looks like markup, so its picture shows
// whether the tags appear as plain text.
INSTANTIATE_TEST_SUITE_P(
    Studio, StudioScreenshots,
    testing::Values(ShotCase{"sale_light", ShareTemplate::sale, false, false, "Tally"},
                    ShotCase{"sale_dark_hostile", ShareTemplate::sale, true, false, "<b>x</b>"},
                    ShotCase{"milestone_light", ShareTemplate::milestone, false, false, "Tally"},
                    ShotCase{"milestone_dark", ShareTemplate::milestone, true, false, "Tally"},
                    ShotCase{"recap_light_privacy", ShareTemplate::recap, false, true, "Tally"},
                    ShotCase{"recap_dark", ShareTemplate::recap, true, false, "Tally"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
