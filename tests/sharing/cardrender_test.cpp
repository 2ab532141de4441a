/*
 * Renders share cards from fixture requests and checks the results as images, PNG files, laid-out
 * blocks and a live window. A typical test pairs a request with the options from optionsFor(),
 * renders them with the pinned fixture context and inspects the pixels. The layout tests build a
 * ShareCardView instead and measure the blocks it yields. renderAndSave() also leaves pictures in
 * the screenshot folder, and expectGolden() compares a chosen few with stored ones. Environment
 * variables pick the folders and switch golden updates on.
 */
#include "design/symbolicon.h"
#include "fixtures.h"
#include "sharing/cardbodies.h"
#include "sharing/cardparts.h"
#include "sharing/sharecarditem.h"
#include "sharing/sharecardrenderer.h"
#include "support/currentlocale.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

QString screenshotDir() {
    const QString dir =
        qEnvironmentVariable("PENNYLOFT_SCREENSHOT_DIR", QDir::temp().filePath("screenshots")) +
        QStringLiteral("/sharing");
    // mkpath() succeeds when the folder is already there, so calling this for each picture is
    // harmless. Without the variable, pictures land in screenshots/sharing under the temporary
    // folder.
    QDir().mkpath(dir);
    return dir;
}

ShareOptions optionsFor(ShareTemplate shareTemplate, ShareStyle style, ShareFormat format, bool dark) {
    ShareOptions options;
    options.shareTemplate = shareTemplate;
    options.style = style;
    options.format = format;
    options.dark = dark;
    return options;
}

// The style comes first in the name although the template is the first argument, as in
// "minimal-recap-square-light". Golden files and the list of goldens rely on this order.
QString nameOf(ShareTemplate t, ShareStyle s, ShareFormat f, bool dark) {
    return storedText(s) + u'-' + storedText(t) + u'-' + storedText(f) +
           (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

// Renders, checks the image's shape, saves it for a person to look at and returns it.
QImage renderAndSave(const ShareRequest& request, const ShareOptions& options, const QString& name) {
    const QImage image = renderCardImage(request, options, fixtures::context());
    // An ASSERT cannot stand here, because it returns without a value and this function returns an
    // image. With EXPECT a picture of the wrong size is still saved, which helps in finding out
    // why.
    EXPECT_EQ(image.size(), cardSize(options.format)) << name.toStdString();
    image.save(screenshotDir() + u'/' + name + QStringLiteral(".png"));
    return image;
}

class CardRender : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this is constructed before the test
    // body runs and destroyed after it.
    CurrentLocale english{"en_US"};
};

TEST_F(CardRender, ImageHasTheFormatsExactPixels) {
    for (const ShareFormat format : allCases<ShareFormat>()) {
        const QImage image = renderCardImage(
            fixtures::fullRequest(), optionsFor(ShareTemplate::sale, ShareStyle::minimal, format, false),
            fixtures::context());
        EXPECT_EQ(image.size(), cardSize(format));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        // A ratio of 1 means that one unit of card layout is one pixel of the image, so the size
        // check above counts real pixels.
        EXPECT_EQ(image.devicePixelRatio(), 1);
        EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    }
}

TEST_F(CardRender, TwoRendersGiveIdenticalBytes) {
    for (const ShareStyle style : {ShareStyle::celebrate, ShareStyle::orchard, ShareStyle::receipt}) {
        const ShareOptions options = optionsFor(ShareTemplate::sale, style, ShareFormat::landscape, true);
        // Each fullRequest() call creates a new random id, so equal bytes also show that the id
        // leaves no trace in the file.
        EXPECT_EQ(renderCardPNG(fixtures::fullRequest(), options, fixtures::context()),
                  renderCardPNG(fixtures::fullRequest(), options, fixtures::context()))
            << storedText(style).toStdString();
    }
}

TEST_F(CardRender, EveryPngPassesPngcheckAndReadsBackAtItsSize) {
    const QTemporaryDir dir;
    for (const ShareFormat format : allCases<ShareFormat>()) {
        const QByteArray png = renderCardPNG(
            fixtures::fullRequest(), optionsFor(ShareTemplate::recap, ShareStyle::bold, format, false),
            fixtures::context());
        ASSERT_FALSE(png.isEmpty());
        const QString path = dir.filePath(storedText(format) + QStringLiteral(".png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
        // Closing flushes the buffered bytes to disk. pngcheck runs as a separate process and
        // could otherwise see a truncated file.
        file.close();
        QProcess check;
        check.start(QStringLiteral("pngcheck"), {QStringLiteral("-q"), path});
        // This is also false when pngcheck cannot be started, so the test needs the program on the
        // search path.
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        QImageReader reader(path);
        // size() comes from the header alone, while read() below has to decode the pixels, so the
        // two checks cover different parts of the file.
        EXPECT_EQ(reader.size(), cardSize(format));
        EXPECT_FALSE(reader.read().isNull());
    }
}

// Counts the positions where the colours differ at all, with no tolerance. The loops follow the
// size of a, so callers make sure first that b has the same size.
int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

TEST_F(CardRender, PreviewItemIsTheExportedImageAtEveryScale) {
    const ShareOptions options =
        optionsFor(ShareTemplate::milestone, ShareStyle::celebrate, ShareFormat::landscape, false);
    const QSize size = cardSize(options.format);
    QQuickWindow window;
    // With an opaque window colour, any translucent card pixel would be blended with it and no
    // longer equal the exported image.
    window.setColor(Qt::transparent);
    window.resize(size);
    // The content item is passed as the parent, which places the card in the window's scene, so
    // the test does not delete it.
    auto* item = new ShareCardItem(window.contentItem());
    item->setSize(QSizeF(size));
    item->setCard(fixtures::fullRequest(), options, fixtures::context());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Brings the grab to the pixel format of the exported image, so that the same colour is stored
    // the same way in both.
    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = renderCardImage(fixtures::fullRequest(), options, fixtures::context());
    // grabWindow() returns physical pixels, so this holds on a screen with a device pixel ratio of
    // 1. At a ratio of 2 the grab would be twice as wide and high.
    ASSERT_EQ(grabbed.size(), expected.size());
    EXPECT_EQ(differingPixels(grabbed, expected), 0);

    // The user shrinks the studio: the preview repaints the same card at half size.
    window.resize(size / 2);
    item->setSize(QSizeF(size) / 2);
    // A resize reaches the window system asynchronously, so the test keeps grabbing until a frame
    // has the new size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.grabWindow().size() == size / 2; }));
    QImage half(size / 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before anything translucent
    // is painted on it.
    half.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&half);
        painter.scale(0.5, 0.5);
        ShareCardRenderer(fixtures::fullRequest(), options, fixtures::context()).paint(painter);
    }
    const QImage shrunk = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Scaled drawing may differ slightly along edges, so fewer than one pixel in a hundred may
    // differ. A half-size card of 600 × 300 pixels, for example, would allow up to 1799.
    EXPECT_LT(differingPixels(shrunk, half), half.width() * half.height() / 100);
}

TEST_F(CardRender, EverySymbolTheCardsNameDrawsSomething) {
    const QStringList names = {"sparkles",
                               "arrow.uturn.backward",
                               "dollarsign",
                               "trophy.fill",
                               "chart.line.uptrend.xyaxis",
                               "clock",
                               "cart.fill",
                               "flag.checkered",
                               "flag.pattern.checkered.2.crossed",
                               "sunrise.fill",
                               "plus"};
    QImage sheet(int(names.size()) * 72, 72, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRect cell(int(i) * 72, 0, 72, 72);
        // The 72-pixel cell is inset by 8 on each side, which leaves 56 × 56 pixels for the symbol
        // and keeps neighbours apart.
        SymbolIcon::paintSymbol(&painter, names[i], QRectF(cell).adjusted(8, 8, -8, -8),
                                QColor(0x1C, 0x1C, 0x1E));
        int inked = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                inked += qGray(sheet.pixel(x, y)) < 128;
        // The ink has a grey value near 28 and the paper 255, so 128 separates them. A name that
        // draws nothing leaves its cell white and counts 0 of 5184 pixels.
        EXPECT_GT(inked, 100) << names[i].toStdString();
    }
    painter.end();
    sheet.save(screenshotDir() + QStringLiteral("/symbols.png"));
}

TEST_F(CardRender, FlagChipHasColouredPixels) {
    const ShareRequest request = fixtures::fullRequest();
    const ShareCardView card(
        request, optionsFor(ShareTemplate::sale, ShareStyle::minimal, ShareFormat::square, false));
    const CardBlock chip =
        metaChip(card, {*request.sale->flag, {}, std::nullopt, 0, cardFont(26, QFont::Normal)});
    // The chip is painted at (2, 2), so the 4 extra pixels give a margin of 2 on each side, which
    // also absorbs the rounding in toSize().
    QImage image(chip.size.toSize() + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    chip.paint(painter, QPointF(2, 2));
    painter.end();
    int coloured = 0;
    // White, grey and black have a saturation of 0, so a flag drawn without colour would add
    // nothing to the count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            coloured += QColor(image.pixel(x, y)).hsvSaturation() > 120;
    EXPECT_GT(coloured, 20);
}

TEST_F(CardRender, ExtremeAmountsAndMissingDataStillDraw) {
    ShareRequest request = fixtures::fullRequest();
    // The smallest qint64 has no positive counterpart: negating it overflows. Code that formats an
    // amount by its absolute value has to cope with that.
    request.sale->amount.minor = std::numeric_limits<qint64>::min();
    request.sale->isNegative = true;
    for (const ShareStyle style : allCases<ShareStyle>())
        for (const ShareAmountMode mode : allCases<ShareAmountMode>()) {
            ShareOptions options = optionsFor(ShareTemplate::sale, style, ShareFormat::landscape, false);
            options.amountMode = mode;
            EXPECT_FALSE(renderCardImage(request, options, fixtures::context()).isNull());
        }
    // The request has neither sale nor milestone, yet the loop below asks for those templates too.
    // Each must still give a card of the full size.
    ShareRequest bare{QUuid::createUuid(), std::nullopt, std::nullopt, fixtures::recap(0),
                      ShareTemplate::recap};
    bare.recap.hourly.clear();
    bare.recap.topAppName.reset();
    bare.recap.topAppColorHex.reset();
    for (const ShareTemplate t : allCases<ShareTemplate>())
        for (const ShareStyle style : {ShareStyle::celebrate, ShareStyle::receipt})
            renderAndSave(bare, optionsFor(t, style, ShareFormat::landscape, false),
                          QStringLiteral("missing-") + nameOf(t, style, ShareFormat::landscape, false));
}

TEST_F(CardRender, LongNamesStayInsideTheBody) {
    ShareRequest request = fixtures::fullRequest();
    // Eight characters repeated 30 times make 240, far more than fits in one line of an 800-unit
    // body.
    const QString name = QStringLiteral("Endless ").repeated(30);
    request.recap.topAppName = name;
    request.milestone->appName = name;
    request.milestone->title = name;
    request.sale->phrase = name;
    for (const ShareStyle style : {ShareStyle::celebrate, ShareStyle::minimal}) {
        const ShareCardView recap(request,
                                  optionsFor(ShareTemplate::recap, style, ShareFormat::landscape, false));
        // The small allowance absorbs floating-point rounding when widths are added up.
        EXPECT_LE(recapBody(recap, fixtures::context(), 800)->size.width(), 800 + 1e-6);
        const ShareCardView milestone(
            request, optionsFor(ShareTemplate::milestone, style, ShareFormat::landscape, false));
        EXPECT_LE(milestoneBody(milestone, 800)->size.width(), 800 + 1e-6);
        const ShareCardView sale(request,
                                 optionsFor(ShareTemplate::sale, style, ShareFormat::landscape, false));
        EXPECT_LE(saleBody(sale, fixtures::context(), 800)->size.width(), 800 + 1e-6);
    }
}

TEST_F(CardRender, ChartEndsAtTheCurrentHourOnlyToday) {
    struct Case {
        const char* name;
        QDateTime recapDate;
        QDateTime now;
        qsizetype bars;
        int endIndex;
    };
    const QDateTime afternoon = fixtures::at(15, 41);
    // One second before midnight gives 23:59:59 on the day before, which is earlier than the start
    // of every bar in the fixture.
    const QDateTime lateTheDayBefore = fixtures::at(0, 0).addSecs(-1);
    // At 15:41 on the recap's own day the chart stops at bar 15. If no bar has started, or the day
    // is over, it runs to the last bar, 23. Without bars the index is 0.
    for (const Case& c : {Case{"today", afternoon, afternoon, 24, 15},
                          Case{"noBarStartedYet", lateTheDayBefore, lateTheDayBefore, 24, 23},
                          Case{"studioLeftOpenPastMidnight", afternoon, afternoon.addDays(1), 24, 23},
                          Case{"noBars", afternoon, afternoon, 0, 0}}) {
        ShareRequest request = fixtures::fullRequest();
        request.recap.hourly = request.recap.hourly.mid(0, c.bars);
        request.recap.date = c.recapDate;
        ShareCardContext context = fixtures::context();
        context.now = c.now;
        const ShareCardView card(
            request, optionsFor(ShareTemplate::recap, ShareStyle::celebrate, ShareFormat::square, false));
        EXPECT_EQ(chartEndIndex(card, context), c.endIndex) << c.name;
    }
}

TEST_F(CardRender, UndecodableIconBytesGiveTheLetterTile) {
    ShareRequest request = fixtures::fullRequest();
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    request.sale->iconData = QByteArray("GIF89a\x01\x00\x01\x00", 10);
    const ShareOptions options =
        optionsFor(ShareTemplate::sale, ShareStyle::minimal, ShareFormat::square, false);
    ShareRequest tile = fixtures::fullRequest();
    tile.sale->iconData.reset();
    EXPECT_EQ(renderCardImage(request, options, fixtures::context()),
              renderCardImage(tile, options, fixtures::context()));
    // A PNG whose header claims 60000 × 60000 pixels would make the reader allocate gigabytes.
    request.sale->iconData = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea6008060000008"
                                                 "0d275420000000c49444154789c6360a00c0000004000"
                                                 "01b7347cef0000000049454e44ae426082");
    EXPECT_EQ(renderCardImage(request, options, fixtures::context()),
              renderCardImage(tile, options, fixtures::context()));
    // A readable icon must change the picture. Without this check the two comparisons above would
    // also pass if icons were never drawn.
    request.sale->iconData = fixtures::iconPNG();
    EXPECT_NE(renderCardImage(request, options, fixtures::context()),
              renderCardImage(tile, options, fixtures::context()));
}

// A downscaled card against its golden beside the tests, within a small per-channel tolerance. With
// PENNYLOFT_UPDATE_GOLDENS set the golden is written instead.
void expectGolden(const QImage& card, const QString& name) {
    // Both images end up as ARGB32, so the channels compared below are not premultiplied by alpha
    // on one side only.
    const QImage small = card.scaled(card.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    const QString path = qEnvironmentVariable("PENNYLOFT_GOLDEN_DIR") + u'/' + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("PENNYLOFT_UPDATE_GOLDENS")) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(small.save(path));
        return;
    }
    const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // Converting a null image gives a null image, so a missing or unreadable golden is still
    // caught here. ASSERT leaves only this function, and the caller goes on with its next card.
    ASSERT_FALSE(golden.isNull()) << path.toStdString();
    ASSERT_EQ(golden.size(), small.size());
    int worst = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb a = small.pixel(x, y), b = golden.pixel(x, y);
            // Keeps the largest difference of any channel at any pixel, not an average. If red
            // differs by 5 and green by 10, worst becomes 10 and passes; a single channel off by
            // 13 fails the card.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    EXPECT_LE(worst, 12) << name.toStdString();
}

TEST_F(CardRender, StylesAndTemplatesOnSquareMatchTheirGoldens) {
    // Each entry has to be spelled as nameOf() builds it, since the loop compares just the names
    // it finds here. The other combinations are rendered, checked for size and saved.
    const QList<QString> goldens = {"celebrate-sale-square-light",   "celebrate-milestone-square-dark",
                                    "minimal-recap-square-light",    "bold-sale-square-light",
                                    "bold-milestone-square-dark",    "receipt-sale-square-light",
                                    "receipt-recap-square-dark",     "orchard-recap-square-light",
                                    "orchard-milestone-square-dark", "minimal-sale-square-dark"};
    for (const ShareStyle style : allCases<ShareStyle>())
        for (const ShareTemplate t : allCases<ShareTemplate>())
            for (const bool dark : {false, true}) {
                const QString name = nameOf(t, style, ShareFormat::square, dark);
                const QImage image = renderAndSave(fixtures::fullRequest(),
                                                   optionsFor(t, style, ShareFormat::square, dark), name);
                if (goldens.contains(name))
                    expectGolden(image, name);
            }
}

TEST_F(CardRender, FormatsNegativeSalesAndLongNamesDraw) {
    for (const ShareStyle style : {ShareStyle::celebrate, ShareStyle::receipt})
        for (const ShareFormat format : allCases<ShareFormat>()) {
            const QString name = nameOf(ShareTemplate::sale, style, format, false);
            const QImage image = renderAndSave(fixtures::fullRequest(),
                                               optionsFor(ShareTemplate::sale, style, format, false), name);
            // Of the formats in this loop only story is compared with a golden, once for each of
            // the two styles.
            if (format == ShareFormat::story)
                expectGolden(image, name);
        }
    ShareRequest refund = fixtures::fullRequest();
    refund.sale = fixtures::refund();
    for (const ShareStyle style : allCases<ShareStyle>())
        renderAndSave(refund, optionsFor(ShareTemplate::sale, style, ShareFormat::square, false),
                      QStringLiteral("refund-") + storedText(style));

    ShareRequest longName = fixtures::fullRequest();
    // The tags in the name show in the saved pictures whether it is drawn as plain text or read as
    // markup.
    longName.sale->appName = QStringLiteral("The Extraordinarily Long Named Productivity Companion <b>x</b>");
    longName.recap.topAppName = longName.sale->appName;
    ShareOptions options = optionsFor(ShareTemplate::sale, ShareStyle::minimal, ShareFormat::landscape, true);
    options.amountMode = ShareAmountMode::rounded;
    renderAndSave(longName, options, QStringLiteral("long-name-minimal-sale"));
    options.style = ShareStyle::receipt;
    renderAndSave(longName, options, QStringLiteral("long-name-receipt-sale"));
    // The same options object is changed step by step, so this last card keeps the landscape
    // format and the dark mode set above.
    options.shareTemplate = ShareTemplate::recap;
    options.style = ShareStyle::celebrate;
    options.amountMode = ShareAmountMode::hidden;
    options.showFooter = false;
    renderAndSave(longName, options, QStringLiteral("long-name-celebrate-recap-hidden"));
}

} // namespace
