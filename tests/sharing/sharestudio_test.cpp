/*
 * Drives a ShareStudioModel through its public calls, from the first options to rendering,
 * copying, saving, posting and opening the card. The models of a test share one defaults file in a
 * temporary home and one scheduler that the test advances by hand, so the life of a status text is
 * checked to the millisecond. Rendering and the clipboard need the real event loop instead, and
 * those tests wait on signals. Images are compared with a fresh render of the model's own request,
 * options and context. The clipboard tests also run the programs xclip and pngcheck.
 */
#include "fixtures.h"
#include "platform/userdefaults.h"
#include "sharing/sharecardrenderer.h"
#include "sharing/shareimagefolder.h"
#include "sharing/sharestudiomodel.h"
#include "support/currentlocale.h"
#include "support/manualscheduler.h"
#include "support/temporaryhome.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Catches what the studio asks the desktop to open, so no browser or viewer starts.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    // Qt finds the receiver by the slot's name, so "open" must stay a slot with that spelling, and
    // the class needs Q_OBJECT and the moc file included at the end.
    OpenedURLs() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    }
    // Handlers are registered for the whole process; unsetting them keeps later tests from
    // inheriting this one.
    ~OpenedURLs() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class StudioTest : public testing::Test {
protected:
    // Each call builds a new model over the same defaults and scheduler, so a second studio sees
    // what an earlier one stored.
    std::unique_ptr<ShareStudioModel> studio(ShareRequest request = fixtures::fullRequest()) {
        return std::make_unique<ShareStudioModel>(std::move(request), defaults, scheduler,
                                                  fixtures::context());
    }
    // Call this before the event loop runs again, since a signal sent before the spy exists is
    // missed. On a timeout the ASSERT leaves only this helper, and the calling test goes on.
    static void waitForRender(ShareStudioModel& model) {
        QSignalSpy rendered(&model, &ShareStudioModel::renderedChanged);
        ASSERT_TRUE(rendered.wait(5000));
    }
    // Reads the clipboard's PNG as another program does.
    static QByteArray clipboardPNG() {
        QProcess xclip;
        QSignalSpy finished(&xclip, &QProcess::finished);
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
        // The event loop must run meanwhile: this process answers xclip's request.
        EXPECT_TRUE(finished.wait(10000));
        // After a timeout this returns whatever has arrived so far, and the caller's comparison
        // reports the difference.
        return xclip.readAllStandardOutput();
    }

    const CurrentLocale english{"en_US"};
    // The home must be declared before the defaults, whose path is built from it; destruction then
    // runs the other way round.
    TemporaryHome home;
    UserDefaults defaults{home.configPath() + QStringLiteral("/defaults.json")};
    ManualScheduler scheduler{fixtures::at(15, 41)};
};

struct InitialCase {
    const char* name;
    bool privacy;
    const char* storedStyle; // nullptr: nothing stored
    ShareAmountMode amountMode;
    ShareStyle style;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base.
class StudioInitialOptions : public StudioTest, public testing::WithParamInterface<InitialCase> {};

TEST_P(StudioInitialOptions, FollowPrivacyAndTheRememberedStyle) {
    const InitialCase& c = GetParam();
    defaults.set(QStringLiteral("privacyMode"), c.privacy);
    if (c.storedStyle)
        defaults.set(QStringLiteral("shareStyle"), QString::fromUtf8(c.storedStyle));
    ShareRequest request = fixtures::fullRequest();
    request.initial = ShareTemplate::milestone;
    // The options are copied because the model is a temporary that is gone after this line.
    const ShareOptions options = studio(request)->options();
    EXPECT_EQ(options.amountMode, c.amountMode);
    EXPECT_EQ(options.style, c.style);
    EXPECT_EQ(options.shareTemplate, ShareTemplate::milestone);
    EXPECT_EQ(options.format, ShareFormat::landscape);
    EXPECT_TRUE(options.showApp);
    EXPECT_TRUE(options.dark);
    EXPECT_TRUE(options.showFooter);
    // An unknown text is left as the user's file has it.
    EXPECT_EQ(defaults.string(QStringLiteral("shareStyle")),
              c.storedStyle ? std::optional(QString::fromUtf8(c.storedStyle)) : std::nullopt);
}

// Privacy changes only the amount mode, and a style text that matches no case falls back to
// celebrate.
INSTANTIATE_TEST_SUITE_P(
    Studio, StudioInitialOptions,
    testing::Values(
        InitialCase{"nothingStored", false, nullptr, ShareAmountMode::exact, ShareStyle::celebrate},
        InitialCase{"privacyHides", true, nullptr, ShareAmountMode::hidden, ShareStyle::celebrate},
        InitialCase{"storedOrchard", false, "orchard", ShareAmountMode::exact, ShareStyle::orchard},
        InitialCase{"capitalisedIsUnknown", false, "Orchard", ShareAmountMode::exact, ShareStyle::celebrate},
        InitialCase{"emptyIsUnknown", true, "", ShareAmountMode::hidden, ShareStyle::celebrate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioTest, CardPaneOffersTheTemplatesWithData) {
    ShareRequest recapOnly;
    recapOnly.recap = fixtures::recap();
    // One kind of card leaves nothing to choose, so the pane is hidden.
    EXPECT_FALSE(studio(recapOnly)->showsCardPane());

    const auto full = studio();
    EXPECT_TRUE(full->showsCardPane());
    QStringList values;
    for (const QVariant& entry : full->templates())
        values << entry.toMap().value("value").toString() + '/' + entry.toMap().value("label").toString();
    EXPECT_EQ(values, QStringList({"sale/Sale", "milestone/Milestone", "recap/Daily recap"}));
}

TEST_F(StudioTest, OnlyAStyleChangeIsRemembered) {
    {
        // The scope destroys this model before the defaults are checked, so a write on destruction
        // would be noticed too.
        const auto model = studio();
        model->setFormat(QStringLiteral("story"));
        model->setDark(false);
        model->setStyle(QStringLiteral("no such style"));
    }
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("shareStyle")));

    const auto model = studio();
    model->setStyle(QStringLiteral("receipt"));
    EXPECT_EQ(defaults.string(QStringLiteral("shareStyle")), QStringLiteral("receipt"));
    EXPECT_EQ(studio()->options().style, ShareStyle::receipt);
}

TEST_F(StudioTest, ChangesInABurstRenderOnceWithTheLastOptions) {
    const auto model = studio();
    // The first render comes without any change being made. It has to be over before the burst, or
    // it would blur the count.
    waitForRender(*model);
    EXPECT_EQ(model->renderCount(), 1);
    // No events run between the three setters, so a single render can cover them all.
    model->setStyle(QStringLiteral("bold"));
    model->setFormat(QStringLiteral("square"));
    model->setAmountMode(QStringLiteral("rounded"));
    waitForRender(*model);
    // Gives a surplus queued render the chance to show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->renderCount(), 2);
    EXPECT_EQ(model->rendered(), renderCardImage(*model->request(), model->options(), model->context()));
    EXPECT_EQ(model->rendered().size(), QSize(1080, 1080));
}

TEST_F(StudioTest, ACopyTwiceIsClearedFromTheFirst) {
    const auto model = studio();
    ASSERT_TRUE(model->copyCardImage());
    model->copy();
    EXPECT_EQ(model->status(), QStringLiteral("Image copied"));
    scheduler.advance(1000ms);
    model->copy();
    // The first copy is at 0 ms and the second at 1000 ms. This step reaches 2499 ms, and the next
    // one 2500, where the text goes; counted from the second copy it would stay until 3500.
    scheduler.advance(1499ms);
    EXPECT_EQ(model->status(), QStringLiteral("Image copied"));
    scheduler.advance(1ms);
    EXPECT_EQ(model->status(), QString());
    scheduler.advance(2000ms);
    EXPECT_EQ(model->status(), QString());
}

TEST_F(StudioTest, SavedAfterACopyKeepsItsFullTime) {
    QTemporaryDir folder;
    const auto model = studio();
    model->copy();
    scheduler.advance(1000ms);
    // This only starts the export and proposes a name; the file is written once finishExport gets
    // the chosen place.
    model->savePNG();
    EXPECT_TRUE(model->exporting());
    EXPECT_EQ(model->exportFileName(), QStringLiteral("Pennyloft Sale.png"));
    model->finishExport(QUrl::fromLocalFile(folder.filePath("card.png")));
    EXPECT_FALSE(model->exporting());
    EXPECT_EQ(model->status(), QStringLiteral("Saved"));
    // The copy's text was due to go at 2500 ms. Saved appears at 1000 ms and must outlive that
    // moment: it is still there at 3499 and gone at 3500.
    scheduler.advance(2499ms);
    EXPECT_EQ(model->status(), QStringLiteral("Saved"));
    scheduler.advance(1ms);
    EXPECT_EQ(model->status(), QString());

    QFile saved(folder.filePath("card.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), renderCardPNG(*model->request(), model->options(), model->context()));
}

TEST_F(StudioTest, AFailedSaveSaysNothingAndLeavesNoFile) {
    QTemporaryDir folder;
    // A file where the folder should be: every user, root too, fails to write below it.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto model = studio();
    model->savePNG();
    model->finishExport(QUrl::fromLocalFile(folder.filePath("blocker/Pennyloft Sale.png")));
    EXPECT_EQ(model->status(), QString());
    // The blocker alone remains, so no partial or temporary file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"blocker"}));
    // The document survives the failed save, and a new export can start and be cancelled without a
    // status.
    EXPECT_TRUE(model->exportDocument().has_value());

    model->savePNG();
    model->cancelExport();
    EXPECT_FALSE(model->exporting());
    EXPECT_EQ(model->status(), QString());
}

struct PostCase {
    const char* name;
    const char* destination;
    const char* appName;
    ShareAmountMode amountMode;
    bool showFooter;
    const char* url;
};

class StudioPost : public StudioTest, public testing::WithParamInterface<PostCase> {};

TEST_P(StudioPost, OpensTheComposePageWithEveryByteEncoded) {
    const PostCase& c = GetParam();
    OpenedURLs opened;
    ShareRequest request = fixtures::fullRequest();
    request.sale->appName = QString::fromUtf8(c.appName);
    request.initial = ShareTemplate::sale;
    const auto model = studio(request);
    model->setAmountMode(storedText(c.amountMode));
    model->setShowFooter(c.showFooter);
    model->post(QString::fromLatin1(c.destination));
    ASSERT_EQ(opened.urls.size(), 1);
    // The encoded form is compared because a decoded one could hide a missing escape.
    EXPECT_EQ(opened.urls.first().toEncoded().toStdString(), c.url);
    EXPECT_EQ(model->status(), QStringLiteral("Image copied, paste it into your post"));
}

// In a query a bare plus is often read as a space, so $40+ needs %2B. An unescaped & or # in the
// app's name would end the text early. The footer follows after two line feeds, %0A%0A.
INSTANTIATE_TEST_SUITE_P(
    Studio, StudioPost,
    testing::Values(
        PostCase{"xPlain", "x", "Tally", ShareAmountMode::exact, false,
                 "https://x.com/intent/post?text=New%20sale%20for%20Tally%3A%20%2449.99%20%F0%9F%8E%89"},
        PostCase{"xRoundedKeepsItsPlus", "x", "Tally", ShareAmountMode::rounded, true,
                 "https://x.com/intent/post?text=New%20sale%20for%20Tally%3A%20%2440%2B%20%F0%9F%8E%89"
                 "%0A%0ATracked%20live%20with%20Pennyloft"},
        PostCase{"linkedInHostileName", "linkedIn", "A&text=B #1", ShareAmountMode::rounded, true,
                 "https://www.linkedin.com/feed/?shareActive=true&text=New%20sale%20for%20A%26text%3DB%20%231"
                 "%3A%20%2440%2B%20%F0%9F%8E%89%0A%0ATracked%20live%20with%20Pennyloft"},
        PostCase{"linkedInHidden", "linkedIn", "<b>x</b>", ShareAmountMode::hidden, false,
                 "https://www.linkedin.com/feed/?shareActive=true&text=New%20sale%20for%20%3Cb%3Ex%3C%2Fb%3E"
                 "%20%F0%9F%8E%89"}),
    [](const auto& info) { return std::string(info.param.name); });

class StudioClipboard : public StudioTest, public testing::WithParamInterface<ShareFormat> {};

TEST_P(StudioClipboard, AnotherProgramPastesTheRenderedPNG) {
    const auto model = studio();
    model->setFormat(storedText(GetParam()));
    // Copied without waiting for a render, so the image must follow the format just set.
    model->copy();
    const QByteArray pasted = clipboardPNG();
    EXPECT_EQ(pasted, renderCardPNG(*model->request(), model->options(), model->context()));
    EXPECT_EQ(QImage::fromData(pasted, "PNG").size(), cardSize(GetParam()));

    QTemporaryDir folder;
    QFile file(folder.filePath("pasted.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pasted);
    file.close();
    QProcess pngcheck;
    pngcheck.start(QStringLiteral("pngcheck"), {file.fileName()});
    // Blocking is fine here, as pngcheck needs no answer from this process, unlike xclip.
    ASSERT_TRUE(pngcheck.waitForFinished(10000));
    EXPECT_EQ(pngcheck.exitCode(), 0) << pngcheck.readAllStandardOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Studio, StudioClipboard,
                         testing::Values(ShareFormat::landscape, ShareFormat::square, ShareFormat::story),
                         [](const auto& info) { return storedText(info.param).toStdString(); });

TEST_F(StudioTest, OpenImageHandsThePrivateFileToTheViewer) {
    // The variable set below is never restored, so the folder is static and lasts as long as the
    // process.
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    OpenedURLs opened;
    ShareRequest request = fixtures::fullRequest();
    request.initial = ShareTemplate::recap;
    const auto model = studio(request);
    model->openImage();
    EXPECT_TRUE(opened.urls.isEmpty()) << "nothing is rendered yet";
    waitForRender(*model);
    model->openImage();
    ASSERT_EQ(opened.urls.size(), 1);
    const QFileInfo file(opened.urls.first().toLocalFile());
    EXPECT_EQ(file.fileName(), QStringLiteral("Pennyloft Daily recap.png"));
    EXPECT_EQ(file.absolutePath(), shareImageFolder());
    EXPECT_TRUE(file.absolutePath().startsWith(cache.path()));
    // Only the bits of group and others are tested, so modes such as 0700 for the folder and 0600
    // for the file pass.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & others, QFile::Permissions());
    EXPECT_EQ(file.permissions() & others, QFile::Permissions());
    QFile png(file.filePath());
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.readAll(), renderCardPNG(*model->request(), model->options(), model->context()));
}

} // namespace

#include "sharestudio_test.moc"
