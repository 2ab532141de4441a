// The wizard's sheet and its pages under the virtual display, on a real store and the test relay: each state
// as a PNG in light and dark, with no QML warning, and driven with clicks and keys.
#include "wizardfixture.h"

#include "design/motion.h"
#include "design/theme.h"
#include "platform/uuidtext.h"
#include "stalledserver.h"
#include "support/animationframes.h"
#include "support/fakeproviderapi.h"
#include "support/qmlwarnings.h"
#include "support/screenshotdir.h"
#include "support/virtualanimationclock.h"
#include "support/waitfortask.h"

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

// Keeps the statically linked design plugin in the test program, where the linker could drop it
// because nothing refers to it by name. It has to stand outside the unnamed namespace, as the
// macro declares a function that is defined in the global one.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

using Step = AddAppFlowModel::Step;

// Walks the visual tree depth first, each parent before its children. It follows childItems() and
// not the QObject children, because an item made by a view or shown in a popup may have a QObject
// parent elsewhere.
void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

// Encodes a 64 by 64 picture of one colour in memory, so that tests can import icons whose colour
// they know without keeping image files.
QByteArray pngBytes(const QColor& color) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Adds up the differences of the three channels, from 0 for equal colours to 3 for black against
// white. Alpha plays no part.
double colorDistance(const QColor& a, const QColor& b) {
    return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) +
           std::abs(a.blueF() - b.blueF());
}

// How far a colour has come from one colour to another, along the channel that changes most.
double colorProgress(const QColor& from, const QColor& to, const QColor& now) {
    // Equal colours give exactly 1, which the end checks compare against without a tolerance. It
    // also keeps the division below from being zero by zero when start, end and current colour are
    // the same.
    if (now == to)
        return 1;
    const std::pair<double, double> channels[] = {
        {from.redF(), to.redF()}, {from.greenF(), to.greenF()}, {from.blueF(), to.blueF()}};
    const double nows[] = {now.redF(), now.greenF(), now.blueF()};
    int widest = 0;
    // Measures along the widest channel because a channel that hardly changes would divide by
    // almost nothing. Going from 0.2 to 0.8 in red, a red of 0.35 gives 0.15 / 0.6 = 0.25. The
    // comparison is strict, so on a tie the earlier channel stays.
    for (int i = 1; i < 3; ++i) {
        if (std::abs(channels[i].second - channels[i].first) >
            std::abs(channels[widest].second - channels[widest].first))
            widest = i;
    }
    const auto [start, end] = channels[widest];
    return (nows[widest] - start) / (end - start);
}

// Shows one QML fixture at a time in a real window over the core that WizardFixture builds. A test
// drives the wizard through its model or through clicks, then looks items up by object name. Each
// show() replaces the window, so item pointers from an earlier one must not be used afterwards.
class WizardViews : public WizardFixture {
protected:
    void SetUp() override {
        // Motion, theme and standard defaults are shared by the whole process, so each test starts
        // from light colours, full motion and visible amounts, whatever ran before it in the same
        // program.
        warnings.clear();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
    }

    void TearDown() override {
        // The view goes first: warnings raised while its QML is torn down still reach the check
        // below, and the model, which the fixture destroys later, outlives the items bound to it.
        // The shared settings are restored here too, since a failed assertion leaves a test body
        // early but still runs this.
        view.reset();
        EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
    }

    QQuickItem* show(const QString& fixture, const QVariantMap& properties, QSize size = {760, 640}) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Watching starts before the source is set, so that warnings from loading are caught as
        // well. The initial properties also have to be in place by then, because they are applied
        // while the root object is created.
        warnings.watch(*view->engine());
        QVariantMap initial = properties;
        initial.insert("appModel", QVariant::fromValue<QObject*>(model.get()));
        view->setInitialProperties(initial);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        view->setSource(QUrl("qrc:/wizard-tests/" + fixture + ".qml"));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        // Without a root object the load errors are already recorded as failures; callers assert
        // on the null result to stop there.
        if (!view->rootObject())
            return nullptr;
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        frames();
        return view->rootObject();
    }

    // A sheet for a new app, or for adding providers to this one.
    AddAppFlowModel* showSheet(const std::optional<TrackedApp>& app = std::nullopt) {
        QQuickItem* root = show("SheetFixture", {{"appID", app ? uuidText(app->id) : QString()}});
        if (!root)
            return nullptr;
        // The flow is read back from the sheet itself, so a test changes the same model that the
        // sheet displays. A fixture without a sheet, or a sheet without a flow, gives null.
        QObject* sheet = root->property("sheet").value<QObject*>();
        return sheet ? qobject_cast<AddAppFlowModel*>(sheet->property("flow").value<QObject*>()) : nullptr;
    }

    // Lets bindings, transitions and store announcements run.
    void frames(int msecs = 500) {
        // settle() turns the event loop for 150 ms before the wait of its own, so the default call
        // takes about 650 ms and frames(100) about 250 ms.
        settle();
        QTest::qWait(msecs);
    }

    void screenshot(const QString& name) {
        const QString dir = screenshotDir();
        // The grab renders the window as it is now. The suffix comes from the current theme, so
        // the light and dark rounds of one test write separate files under the same name.
        const QImage image = view->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString suffix = Theme::instance()->dark() ? "-dark" : "-light";
        EXPECT_TRUE(image.save(QDir(dir).filePath("wizard-" + name + suffix + ".png")));
    }

    // Two pictures of the same view next to each other, to compare a state with another.
    static void sideBySide(const QString& name, const QImage& left, const QImage& right) {
        // The canvas is as tall as the taller picture and as wide as both: two of 760 by 640 give
        // 1520 by 640. Any part a shorter picture leaves free stays black.
        QImage both(left.width() + right.width(), std::max(left.height(), right.height()),
                    QImage::Format_RGB32);
        both.fill(Qt::black);
        QPainter painter(&both);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width(), 0, right);
        painter.end();
        const QString suffix = Theme::instance()->dark() ? "-dark" : "-light";
        EXPECT_TRUE(both.save(QDir(screenshotDir()).filePath("wizard-" + name + suffix + ".png")));
    }

    QList<QQuickItem*> items() {
        QList<QQuickItem*> found;
        collectItems(view->contentItem(), found);
        return found;
    }

    // The visible item of that name, popups included.
    QQuickItem* item(const QString& name) {
        // Null stands for absent and for hidden alike, since isVisible() is also false under a
        // hidden parent. Tests therefore use a null result to check that something is not on
        // screen. With several visible items of one name, the first in tree order is returned.
        for (QQuickItem* candidate : items()) {
            if (candidate->objectName() == name && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }

    struct BarButton {
        const char* name;
        const char* symbol;
        bool trailing;
    };
    // Each named button of the bar is a capsule with its symbol, before or after its title.
    void expectBarButtons(std::initializer_list<BarButton> buttons) {
        // An assertion in a void helper leaves the helper, not the test, so after a missing button
        // the remaining ones go unchecked while the test itself carries on.
        for (const BarButton& b : buttons) {
            QQuickItem* button = item(b.name);
            ASSERT_TRUE(button) << b.name;
            EXPECT_EQ(button->property("symbol").toString(), b.symbol) << b.name;
            EXPECT_EQ(button->property("trailing").toBool(), b.trailing) << b.name;
            EXPECT_GE(button->height(), 32) << b.name;
            auto* background = button->property("background").value<QQuickItem*>();
            ASSERT_TRUE(background) << b.name;
            // A capsule has ends that are half circles: a background 32 high needs a radius of 16.
            EXPECT_EQ(background->property("radius").toDouble(), background->height() / 2) << b.name;
        }
    }

    // Clicks the target's centre once it has stayed put for a while: a step that is still sliding in under
    // a loaded machine would take the click somewhere else.
    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        // The starting value lies outside the window, so the first poll sees a move and starts the
        // timer. After that each change of position starts the 200 ms again, and 20 seconds
        // without such a pause fail the click.
        QPointF centre(-1, -1);
        QElapsedTimer still;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QPointF now = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
                if (now != centre) {
                    centre = now;
                    still.start();
                }
                return still.elapsed() >= 200;
            },
            20000));
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        frames(150);
    }

    // Until the wizard shows this provider's connect round with its endpoint.
    void reachConnect(AddAppFlowModel& flow, QList<ProviderKind> providers, const QString& name = "Tally") {
        // startRounds() chooses the providers and moves on. The wait then covers an endpoint that
        // arrives later, and the final frames() lets the connect page slide in before items are
        // looked up or clicked.
        startRounds(flow, providers, name);
        EXPECT_TRUE(eventually([&] { return flow.endpoint().has_value(); }));
        frames();
    }

    // Scrolls the connect page to its foot, where the key card and the first-event row are.
    void scrollToEnd() {
        QQuickItem* page = item("connectStep");
        ASSERT_TRUE(page);
        // Sets the scroll position directly instead of sending wheel events. Content of 900 in a
        // page of 500 scrolls to 400, while content of 400 would give a negative offset and is
        // held at 0.
        auto* flick = page->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(flick);
        flick->setProperty("contentY",
                           std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
        frames(100);
    }

    // Every visible text that holds markup shows it as text.
    void expectMarkupShownAsText() {
        // Counts what it finds, because a page that shows no such text at all would otherwise
        // pass. The format value 0 is Text.PlainText, under which the tags are drawn as ordinary
        // characters.
        int seen = 0;
        for (QQuickItem* candidate : items()) {
            const QString text = candidate->property("text").toString();
            if (!candidate->isVisible() || !text.contains("<b>x</b>"))
                continue;
            ++seen;
            EXPECT_EQ(candidate->property("textFormat").toInt(), 0) << text.toStdString();
        }
        EXPECT_GT(seen, 0);
    }

    // Declared ahead of the view, so it outlives the engine it watches.
    QmlWarnings warnings;
    std::unique_ptr<QQuickView> view;
};

// Takes the first step through its states: empty, resolving, filled in from a web page, and with a
// message. The site and the hanging server are both local, so the lookup needs no outside network.
TEST_F(WizardViews, IdentityStep) {
    FakeProviderAPI site(FakeProviderAPI::Scheme::http);
    site.respond("/", {200,
                       "<html><head><title>Kite Notes</title>"
                       "<link rel=\"apple-touch-icon\" href=\"/touch.png\"></head></html>",
                       {{"Content-Type", "text/html; charset=utf-8"}}});
    site.respond("/touch.png", {200, pngBytes("#30B0A0"), {{"Content-Type", "image/png"}}});
    StalledServer hanging;
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        AddAppFlowModel* flow = showSheet();
        ASSERT_TRUE(flow);
        EXPECT_EQ(item("stepIndicator")->property("accessibleName").toString(), "Step 1 of 5: App");
        expectBarButtons({{"cancelButton", "xmark", false}, {"nextButton", "chevron.right", true}});
        EXPECT_EQ(item("stepTitle")->property("font").value<QFont>().weight(), QFont::Bold);
        screenshot("identity-empty");

        // The hanging server holds the lookup open for as long as the test needs to look at the
        // busy state. Meanwhile the spinner is there, the clear button is hidden and Next is
        // disabled.
        flow->setInput(hanging.url("/").toString());
        flow->resolveIdentity();
        ASSERT_TRUE(eventually([&] { return flow->isResolving(); }));
        frames(100);
        EXPECT_TRUE(item("resolvingSpinner"));
        EXPECT_FALSE(item("clearButton"));
        EXPECT_FALSE(item("nextButton")->isEnabled());
        screenshot("identity-resolving");

        // A new address is entered while the first lookup is still unanswered. The wait asks for
        // the page's title and for the end of resolving together, since either could be seen
        // without the other.
        flow->setInput(site.baseURL().toString() + "/");
        flow->resolveIdentity();
        ASSERT_TRUE(eventually([&] { return flow->name() == "Kite Notes" && !flow->isResolving(); }, 8000));
        frames();
        EXPECT_TRUE(flow->iconData());
        EXPECT_FALSE(flow->suggestedHex()->isEmpty());
        screenshot("identity-filled");

        // Bytes that are no picture bring up the message row. The name then gets markup, so that
        // the picture of this state also shows how such a name is drawn.
        flow->importIcon("not an image");
        frames();
        EXPECT_TRUE(item("messageRow"));
        flow->setName("<b>x</b>");
        frames(100);
        expectMarkupShownAsText();
        screenshot("identity-message-row");
    }
}

// The icon well glows in the app's colour over its two shadows. Hovering fades in the "Change" shade, a drag
// outlines the well in dashes instead, a new icon cross-fades with the old and a chosen chip fills on the
// quick spring: each change as start, middle and end frames on virtual time, light, dark and with reduced
// motion.
TEST_F(WizardViews, TheIconWellGlowsAndAnswersHoverDragsAndChanges) {
    struct Look {
        bool dark;
        bool reduced;
    };
    // Reduced motion is looked at in light colours alone, which makes three rounds and not four.
    for (const Look look : {Look{false, false}, Look{true, false}, Look{false, true}}) {
        SCOPED_TRACE(look.dark ? "dark" : look.reduced ? "reduced" : "light");
        Theme::instance()->setDark(look.dark);
        Motion::setReduced(look.reduced);
        AddAppFlowModel* flow = showSheet();
        ASSERT_TRUE(flow);
        flow->setInput("<b>x</b>");
        flow->resolveIdentity();
        frames();
        const QColor appColor(flow->colorHex());
        QQuickItem* well = item("iconWell");
        ASSERT_TRUE(well);
        const QRectF wellBox = well->mapRectToScene(QRectF(0, 0, well->width(), well->height()));

        // The glow is centred behind the well; the coloured shadow is the wider and lower of the two.
        QQuickItem* glow = item("iconGlow");
        ASSERT_TRUE(glow);
        EXPECT_EQ(glow->size(), QSizeF(300, 300));
        // Both centres are compared in scene coordinates, because the two items may have different
        // parents.
        EXPECT_EQ(glow->mapRectToScene(QRectF(0, 0, 300, 300)).center(), wellBox.center());
        EXPECT_LT(glow->z(), 0);
        QQuickItem* tinted = item("iconColorShadow");
        QQuickItem* dark = item("iconDarkShadow");
        ASSERT_TRUE(tinted && dark);
        EXPECT_EQ(tinted->property("color").value<QColor>(), appColor);
        EXPECT_EQ(tinted->opacity(), 0.35);
        EXPECT_EQ(tinted->property("offsetY").toDouble(), 10);
        EXPECT_EQ(dark->property("color").value<QColor>(), QColor(Qt::black));
        EXPECT_EQ(dark->opacity(), 0.12);
        EXPECT_EQ(dark->property("offsetY").toDouble(), 2);
        // Beside the well the ground takes on the app's colour; far from it, it does not.
        const QImage still = view->grabWindow();
        // The glow is 300 wide and so reaches 150 to each side of the well's centre. A point 200
        // left of the well's edge lies outside it whatever the well's width, while the one 24 away
        // is meant to catch the tint.
        const QColor beside = still.pixelColor(QPointF(wellBox.left() - 24, wellBox.center().y()).toPoint());
        const QColor far = still.pixelColor(QPointF(wellBox.left() - 200, wellBox.center().y()).toPoint());
        EXPECT_LT(colorDistance(beside, appColor), colorDistance(far, appColor))
            << beside.name().toStdString() << " " << far.name().toStdString();
        expectMarkupShownAsText();
        screenshot(look.reduced ? "identity-well-reduced" : "identity-well");

        // Created once the sheet has come to rest in real time. From here on the test moves the
        // animations itself, so the frames do not depend on how fast the machine is.
        VirtualAnimationClock animations;
        const int duration = Motion::instance()->snappy().duration;
        const QString motion = look.reduced ? "-reduced" : "";
        const QString suffix = motion + (look.dark ? "-dark" : "-light");
        const QRectF wellArea = wellBox.adjusted(-40, -40, 40, 40);
        // Plays one change and takes three frames of it. The progress function returns 0 before
        // the change and 1 after it, so opacities and colours go through the same checks.
        const auto sequence = [&](const QString& name, const QRectF& area,
                                  const std::function<void()>& change,
                                  const std::function<double()>& progress) {
            SCOPED_TRACE(name.toStdString());
            change();
            // Advancing by nothing lets the new animation begin at its first value, and the short
            // real wait lets the window draw it.
            animations.advance(0);
            QTest::qWait(20);
            EXPECT_LT(progress(), 0.1) << "start";
            EXPECT_TRUE(saveAnimationFrame(*view, "wizard-" + name + suffix, "start", area, 2));
            // The middle frame is taken after a quarter of the duration and the end frame a full
            // duration later. For 200 ms that is at 50 and at 250 ms, well past the end, so the
            // last value can be checked for exactly 1.
            animations.advance(duration / 4);
            QTest::qWait(20);
            EXPECT_GT(progress(), 0.05) << "middle";
            EXPECT_LT(progress(), 0.95) << "middle";
            EXPECT_TRUE(saveAnimationFrame(*view, "wizard-" + name + suffix, "middle", area, 2));
            animations.advance(duration);
            QTest::qWait(20);
            EXPECT_EQ(progress(), 1) << "end";
            EXPECT_TRUE(saveAnimationFrame(*view, "wizard-" + name + suffix, "end", area, 2));
        };

        QQuickItem* shade = item("iconWell")->findChild<QQuickItem*>("changeShade");
        ASSERT_TRUE(shade);
        sequence(
            "identity-hover", wellArea, [&] { QTest::mouseMove(view.get(), wellBox.center().toPoint()); },
            [&] { return shade->opacity(); });
        EXPECT_TRUE(shade->isVisible());

        // A drag over the hovered well shows the dashed outline, not the shade.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/icon.png")});
        // The drag is sent to the window as events, with no pointer really dragging. The events
        // keep only a pointer to the data, so the data has to live until the drag has left.
        QDragEnterEvent enter(wellBox.center().toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QGuiApplication::sendEvent(view.get(), &enter);
        QTest::qWait(20);
        EXPECT_TRUE(item("dropOutline"));
        EXPECT_FALSE(shade->isVisible());
        EXPECT_TRUE(saveAnimationFrame(*view, "wizard-identity-drop-outline" + suffix, "held", wellArea, 2));
        QDragLeaveEvent leave;
        QGuiApplication::sendEvent(view.get(), &leave);
        // The window takes the pointer's leaving from the second move after a drag.
        QTest::mouseMove(view.get(), QPoint(8, 8));
        QTest::mouseMove(view.get(), QPoint(12, 12));
        // Two durations are enough for the shade to fade out after the pointer has left the well.
        animations.advance(duration * 2);
        QTest::qWait(20);
        EXPECT_FALSE(item("dropOutline"));
        EXPECT_FALSE(shade->isVisible());

        QQuickItem* leaving = well->findChild<QQuickItem*>("leavingIcon");
        QQuickItem* shown = well->findChild<QQuickItem*>("shownIcon");
        ASSERT_TRUE(leaving && shown);
        sequence(
            "identity-icon", wellArea,
            [&] {
                // The import finishes through the event loop, so the new picture is awaited first.
                // The virtual clock stands still meanwhile, which leaves the cross-fade at its
                // start for the first frame.
                flow->importIcon(pngBytes("#FF9F0A"));
                ASSERT_TRUE(eventually([&] { return shown->property("showsImage").toBool(); }));
            },
            [&] { return shown->opacity(); });
        EXPECT_EQ(leaving->opacity(), 0);

        QQuickItem* chip = item("chip-android");
        ASSERT_TRUE(chip);
        auto* fill = chip->property("background").value<QQuickItem*>();
        ASSERT_TRUE(fill);
        // Both colours are read before the click, as the fill starts to change with it and the
        // starting value would be lost.
        const QColor from = fill->property("color").value<QColor>();
        const QColor to = Theme::instance()->accent();
        const QRectF chipArea = chip->mapRectToScene(QRectF(-8, -8, chip->width() + 16, chip->height() + 16));
        sequence(
            "identity-chip", chipArea,
            [&] {
                QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier,
                                  chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
            },
            [&] { return colorProgress(from, to, fill->property("color").value<QColor>()); });
        EXPECT_EQ(flow->property("platform").toString(), "android");
        // Takes the window down while the virtual clock still exists; left to the next show(), its
        // items would outlast the clock of this round.
        view.reset();
    }
}

// Drops files, addresses, picture data and plain text on the well, and follows the icon and the
// message in the flow. A refused drop must leave the earlier icon as it was, so the bytes are
// compared before and after.
TEST_F(WizardViews, IconDropsTakeTheFirstLocalFileOnly) {
    QTemporaryDir folder;
    const QString first = folder.filePath("first.png");
    const QString second = folder.filePath("second.png");
    for (const auto& [path, color] :
         {std::pair{first, QColor("#FF375F")}, std::pair{second, QColor("#0A84FF")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(color));
    }
    const QString fifo = folder.filePath("fifo.png");
    // A named pipe has a local path like a file, but opening it for reading normally blocks until
    // something writes to it. Dropping one checks that the wizard neither hangs nor changes the
    // icon.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    AddAppFlowModel* flow = showSheet();
    ASSERT_TRUE(flow);
    QQuickItem* well = item("iconWell");
    ASSERT_TRUE(well);
    const QPoint centre = well->mapToScene(QPointF(well->width() / 2, well->height() / 2)).toPoint();
    const auto dropData = [&](const QMimeData& data) {
        // The enter event has to come before the drop: Qt Quick delivers a drop to the items that
        // accepted the drag when it entered.
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(view.get(), &enter);
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(view.get(), &dropped);
        frames(300);
    };
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        dropData(data);
    };

    drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    ASSERT_TRUE(eventually([&] { return flow->iconData().has_value(); }));
    // No source address is noted for a picture that came from a local file.
    EXPECT_EQ(flow->iconSourceURL(), std::nullopt);
    const QByteArray imported = *flow->iconData();

    drop({QUrl("https://example.com/icon.png")});
    frames();
    EXPECT_EQ(flow->iconData(), imported);
    EXPECT_EQ(flow->resolveMessage(), QStringLiteral("That file isn't an image we can read."))
        << "a web address alone is refused aloud";
    EXPECT_TRUE(item("messageRow"));
    screenshot("identity-drop-refused");
    drop({QUrl::fromLocalFile(fifo)});
    frames();
    EXPECT_EQ(flow->iconData(), imported);

    // A browser drags the picture's data beside its web address: the data is read, the address is not.
    struct Case {
        const char* format;
        const char* writer;
        QColor color;
    } cases[] = {{"image/png", "PNG", "#30D158"},
                 {"image/jpeg", "JPEG", "#FF9F0A"},
                 {"image/webp", "WEBP", "#BF5AF2"}};
    // Each round offers one picture format next to a web address. The colours differ from round to
    // round, so an icon left over from the previous one cannot pass for the new one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QImage picture(96, 96, QImage::Format_RGB32);
        picture.fill(c.color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, c.writer));
        QMimeData data;
        data.setUrls({QUrl("https://example.com/icon")});
        data.setData(QString::fromLatin1(c.format), bytes);
        const QByteArray before = flow->iconData().value_or(QByteArray());
        dropData(data);
        // Waits for a change and not for the dropped bytes themselves, as the icon may be stored
        // in another encoding.
        ASSERT_TRUE(eventually([&] { return flow->iconData() && *flow->iconData() != before; }));
        EXPECT_FALSE(flow->iconSourceURL()) << "nothing was fetched from the address";
        const QColor shown = QImage::fromData(*flow->iconData()).pixelColor(48, 48);
        // JPEG and WebP can shift colours slightly, so the hue may be off by up to 4 degrees.
        EXPECT_NEAR(shown.hue(), c.color.hue(), 4);
    }
    screenshot("identity-drop-browser-image");

    QMimeData words;
    words.setText(QStringLiteral("<b>x</b>"));
    const QByteArray kept = flow->iconData().value_or(QByteArray());
    // Text without a file or a picture is refused with the same message as the web address.
    dropData(words);
    EXPECT_EQ(flow->iconData(), kept);
    EXPECT_EQ(flow->resolveMessage(), QStringLiteral("That file isn't an image we can read."));
}

TEST_F(WizardViews, ProviderStep) {
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        AddAppFlowModel* flow = showSheet();
        ASSERT_TRUE(flow);
        flow->setInput("Tally");
        run(flow->runNext());
        frames();
        expectBarButtons({{"cancelButton", "xmark", false},
                          {"backButton", "chevron.left", false},
                          {"nextButton", "chevron.right", true}});
        screenshot("provider-none");
        // Kept until a provider is chosen, to set the disabled Next button beside the enabled one
        // in a single picture.
        const QImage nextDisabled = view->grabWindow();
        // Every card says all its capabilities: a long line wraps rather than losing its end.
        int badgeLines = 0;
        for (QQuickItem* candidate : items()) {
            if (candidate->objectName() != QLatin1String("cardBadges") || !candidate->isVisible())
                continue;
            ++badgeLines;
            const QString text = candidate->property("text").toString();
            EXPECT_FALSE(candidate->property("truncated").toBool()) << text.toStdString();
            // Half a pixel is allowed for rounding in the text layout.
            EXPECT_LE(candidate->property("contentWidth").toDouble(), candidate->width() + 0.5)
                << text.toStdString();
        }
        // Makes sure that the loop really met the cards and did not pass for want of any.
        EXPECT_GT(badgeLines, 5);
        click(item("card-stripe"));
        EXPECT_TRUE(item("card-stripe")->property("isSelected").toBool());
        screenshot("provider-one");
        sideBySide("provider-next-disabled-enabled", nextDisabled, view->grabWindow());
        click(item("card-paddle"));
        click(item("card-polar"));
        EXPECT_EQ(item("card-polar")->property("order").toInt(), 3);
        screenshot("provider-three");
        // Choosing Stripe, Paddle and Polar numbers them 1, 2 and 3. Clicking Stripe again takes
        // it out, and the others close up: Paddle becomes 1 and Polar 2.
        click(item("card-stripe"));
        EXPECT_EQ(flow->selectedProviders(),
                  QList<ProviderKind>({ProviderKind::paddle, ProviderKind::polar}));
        EXPECT_EQ(item("card-paddle")->property("order").toInt(), 1);
        EXPECT_EQ(item("card-polar")->property("order").toInt(), 2);
        screenshot("provider-renumbered");

        // A refused endpoint shows the relay's trouble in orange and stays.
        relay.answerNext("POST v1/endpoints", {.status = 500, .body = R"({"message":"<b>x</b>"})"});
        // The relay has been told to answer the next endpoint request with status 500, so this
        // click brings the error and no connect page.
        click(item("nextButton"));
        ASSERT_TRUE(eventually([&] { return flow->endpointError().has_value(); }));
        frames();
        EXPECT_TRUE(item("endpointErrorRow"));
        screenshot("provider-endpoint-error");
    }
}

TEST_F(WizardViews, AnExistingAppStartsAtItsProviders) {
    const TrackedApp app = storedApp("Focus", "#30B0A0", {"stripe"});
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        AddAppFlowModel* flow = showSheet(app);
        ASSERT_TRUE(flow);
        // A new app goes through five steps. An existing one has its name and colour already, so
        // three are left, it starts at the providers, and there is no step to go back to.
        EXPECT_EQ(item("stepIndicator")->property("accessibleName").toString(), "Step 1 of 3: Provider");
        EXPECT_FALSE(item("backButton"));
        EXPECT_TRUE(item("card-stripe")->property("alreadyConnected").toBool());
        screenshot("provider-existing-app");
    }
}

TEST_F(WizardViews, AHeldEndpointShowsTheSpinnerAndCancelStillWorks) {
    AddAppFlowModel* flow = showSheet();
    ASSERT_TRUE(flow);
    flow->setInput("Tally");
    run(flow->runNext());
    for (ProviderKind provider : {ProviderKind::stripe, ProviderKind::paddle, ProviderKind::polar})
        flow->toggleProvider(provider);
    // The stalled answer keeps the endpoint request open, so the waiting state lasts until the
    // test ends it. Without it the local relay could answer before the spinner was looked at.
    TestRelay::Answer held;
    held.stall = true;
    relay.answerNext("POST v1/endpoints", held);
    click(item("nextButton"));
    // Waits until the relay really holds the request; the click alone does not show that it has
    // arrived.
    ASSERT_TRUE(eventually([&] { return relay.stalledCount() == 1; }));
    frames(100);
    // The spinner stands at full strength beside Next's title in the disabled button.
    QQuickItem* spinner = item("busySpinner");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(item("nextButton")->isAncestorOf(spinner));
    EXPECT_FALSE(item("nextButton")->isEnabled());
    EXPECT_EQ(item("nextButton")->property("text").toString(), "Next");
    EXPECT_EQ(item("nextButton")->property("strength").toDouble(), 1.0);
    screenshot("sheet-endpoint-held");

    click(item("cancelButton"));
    // The missing Next button is the sign that the sheet has closed. Cancelling during the request
    // must leave no app in the store.
    EXPECT_TRUE(eventually([&] { return !item("nextButton"); }));
    EXPECT_TRUE(records().apps().empty());
    // The held request ends, so that nothing waits on it when the test is over.
    relay.answerStalled({.status = 503, .body = "{}"});

    AddAppFlowModel* again = showSheet();
    ASSERT_TRUE(again);
    // The same three providers go through without a held answer, which shows the round counter and
    // the name of the next provider on the button.
    reachConnect(*again, {ProviderKind::stripe, ProviderKind::paddle, ProviderKind::polar});
    EXPECT_EQ(item("nextButton")->property("text").toString(), "Next: Paddle");
    EXPECT_EQ(item("roundLine")->property("text").toString(), "Provider 1 of 3");
    screenshot("connect-round-one-of-three");
}

// Looks at the entering page 40 ms into its transition, in real time. With full motion its x tells
// the direction: positive going forward, negative going back. Under reduced motion x stays 0, and
// going forward the opacity shows that the page is still fading in.
TEST_F(WizardViews, StepsSlideInFromTheTrailingEdgeAndBackFromTheLeading) {
    for (const bool reduced : {false, true}) {
        Motion::setReduced(reduced);
        AddAppFlowModel* flow = showSheet();
        ASSERT_TRUE(flow);
        QQuickItem* area = item("stepArea");
        ASSERT_TRUE(area);
        // Asked anew each time, because the current item changes with each step.
        const auto entering = [&] { return area->property("currentItem").value<QQuickItem*>(); };
        flow->setInput("Tally");
        run(flow->runNext());
        QTest::qWait(40);
        QQuickItem* page = entering();
        ASSERT_TRUE(page);
        if (reduced) {
            EXPECT_EQ(page->x(), 0);
            EXPECT_LT(page->opacity(), 1);
        } else {
            EXPECT_GT(page->x(), 0) << "from the trailing edge";
        }
        frames();
        flow->goBack();
        QTest::qWait(40);
        if (reduced)
            EXPECT_EQ(entering()->x(), 0);
        else
            EXPECT_LT(entering()->x(), 0) << "from the leading edge";
        frames();
        EXPECT_EQ(entering()->x(), 0);
    }
}

// A chip, a mode segment and a swatch show the model's choice: clicking the chosen one again leaves it
// chosen, to the eye and to assistive technology, and a choice the model makes later still shows.
TEST_F(WizardViews, AChoiceClickedAgainStaysChosen) {
    // Reads the choice twice, from the control's property and from its accessibility state, and
    // expects them to agree. A missing control counts as not chosen.
    const auto chosen = [this](const QString& name) {
        QQuickItem* choice = item(name);
        if (!choice)
            return false;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(choice);
        const bool shown = choice->property("checked").toBool();
        EXPECT_EQ(accessible && accessible->state().checked, shown) << name.toStdString();
        return shown;
    };
    AddAppFlowModel* flow = showSheet();
    ASSERT_TRUE(flow);
    flow->setInput("Tally");
    click(item("chip-iOS"));
    ASSERT_EQ(flow->platform(), AppPlatform::iOS);
    click(item("chip-iOS"));
    EXPECT_EQ(flow->platform(), AppPlatform::iOS);
    EXPECT_TRUE(chosen("chip-iOS"));
    // The model changes here without a click, so a chip that kept a state of its own after the
    // clicks would still show the old choice.
    flow->setPlatform(AppPlatform::android);
    frames(150);
    EXPECT_FALSE(chosen("chip-iOS"));
    EXPECT_TRUE(chosen("chip-android"));

    reachConnect(*flow, {ProviderKind::stripe});
    click(item("mode-webhookOnly"));
    EXPECT_EQ(flow->mode(), SourceMode::webhookOnly);
    EXPECT_TRUE(chosen("mode-webhookOnly"));
    click(item("mode-webhookAndAPI"));
    click(item("mode-webhookAndAPI"));
    EXPECT_EQ(flow->mode(), SourceMode::webhookAndAPI);
    EXPECT_TRUE(chosen("mode-webhookAndAPI"));
    flow->setMode(SourceMode::webhookOnly);
    frames(150);
    EXPECT_TRUE(chosen("mode-webhookOnly"));
    EXPECT_FALSE(chosen("mode-webhookAndAPI"));

    // With a signing secret in the webhook mode, the only round is complete and the wizard moves
    // on to the colour step.
    flow->setSigningSecret("whsec_test");
    run(flow->runNext());
    ASSERT_EQ(flow->step(), Step::color);
    frames();
    click(item("swatch-Teal"));
    click(item("swatch-Teal"));
    EXPECT_EQ(flow->colorHex().toUpper(), "#30B0A0");
    EXPECT_TRUE(chosen("swatch-Teal"));
    // This is the colour of the Indigo swatch, so the choice has to move there from Teal although
    // no swatch was clicked.
    flow->setColorHex("#5E5CE6");
    frames(300);
    EXPECT_FALSE(chosen("swatch-Teal"));
    EXPECT_TRUE(chosen("swatch-Indigo"));
}

// The three stored apps give the colour page other apps to show beside the new one, one of them
// with markup for a name. Later they are removed to show the page for an app on its own.
TEST_F(WizardViews, ColorStep) {
    storedApp("Kite", "#5E5CE6");
    storedApp("Owl Notes", "#30D158");
    storedApp("<b>x</b>", "#FF9F0A");
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        AddAppFlowModel* flow = showSheet();
        ASSERT_TRUE(flow);
        flow->setInput("Tally");
        flow->importIcon(pngBytes("#BF5AF2"));
        // The suggestion is worked out from the icon after the import returns. It has to be there
        // before the page is checked, because the button that offers the icon's colour depends on
        // it.
        ASSERT_TRUE(eventually([&] { return flow->suggestedHex().has_value(); }));
        reachConnect(*flow, {ProviderKind::lemonSqueezy});
        flow->setSigningSecret("whsec_test");
        run(flow->runNext());
        ASSERT_EQ(flow->step(), Step::color);
        frames();
        EXPECT_TRUE(item("fromIconButton"));
        EXPECT_FALSE(item("backButton"));
        screenshot("color-from-icon");

        // Written in lower case on purpose: the swatch has to be matched whatever the case of the
        // hex digits.
        flow->setColorHex("#30b0a0");
        frames(300);
        EXPECT_TRUE(item("swatch-Teal")->property("selected").toBool());
        flow->setCustomColor(QColor("#123456"));
        frames(300);
        screenshot("color-custom");
    }

    // No other apps and no icon.
    for (const TrackedApp& app : records().apps())
        records().removeApp(app.id);
    AddAppFlowModel* plain = showSheet();
    ASSERT_TRUE(plain);
    reachConnect(*plain, {ProviderKind::lemonSqueezy}, "Solo");
    plain->setSigningSecret("whsec_test");
    run(plain->runNext());
    frames();
    // No icon was imported for this app, so there is no colour to offer from one.
    EXPECT_FALSE(item("fromIconButton"));
    screenshot("color-alone");
}

// Walks through the three shapes of the connect page: Stripe with a webhook or a key, the App
// Store with its sandbox address and forwarding, and Google Play with a key file in place of a key
// field. Each provider gets a new sheet, so no state is carried over between them.
TEST_F(WizardViews, ConnectStepForEachKindOfProvider) {
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        AddAppFlowModel* stripeFlow = showSheet();
        ASSERT_TRUE(stripeFlow);
        reachConnect(*stripeFlow, {ProviderKind::stripe});
        EXPECT_TRUE(item("modePicker"));
        EXPECT_FALSE(item("apiCard"));
        EXPECT_TRUE(item("dashboardButton"));
        EXPECT_TRUE(item("firstEventRow"));
        screenshot("connect-stripe-webhook");
        click(item("mode-webhookAndAPI"));
        EXPECT_EQ(stripeFlow->mode(), SourceMode::webhookAndAPI);
        EXPECT_TRUE(item("apiCard"));
        EXPECT_EQ(item("permissionsSentence")->property("textFormat").toInt(), 4 /* Text.StyledText */);
        EXPECT_FALSE(item("checkKeyButton")->isEnabled());
        // Gives the key check something to read: the fake API answers the events request with an
        // empty list.
        stripe.setList("/v1/events", nlohmann::json::array());
        stripeFlow->setAPIKey("rk_test_123");
        scrollToEnd();
        stripeFlow->auditKey();
        // The check has to be marked as running as soon as auditKey() returns, so nothing is
        // awaited before these lines; a wait could let the local answer come in first.
        EXPECT_TRUE(stripeFlow->isAuditing());
        EXPECT_TRUE(item("auditSpinner"));
        EXPECT_FALSE(item("checkKeyButton")->isEnabled());
        screenshot("connect-stripe-checking");
        // Return in the key field while the check runs starts no second one.
        item("keyField")->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return !stripeFlow->isAuditing(); }));
        frames();
        EXPECT_TRUE(item("auditBadge"));
        const auto checks = std::count_if(stripe.requests().begin(), stripe.requests().end(),
                                          [](const auto& request) { return request.path == "/v1/events"; });
        // The fake API keeps its requests through both rounds, so one check in each makes 1 after
        // the light round and 2 after the dark one. A second check started by Return would raise
        // the count.
        EXPECT_EQ(checks, dark ? 2 : 1);
        scrollToEnd();
        screenshot("connect-stripe-api");

        AddAppFlowModel* appStore = showSheet();
        ASSERT_TRUE(appStore);
        reachConnect(*appStore, {ProviderKind::appStore});
        const QUrl sandbox(item("sandboxURLField")->property("text").toString());
        EXPECT_EQ(sandbox.query(), "env=sandbox");
        EXPECT_FALSE(item("modePicker"));
        EXPECT_FALSE(item("forwardingFields")) << "collapsed without text";
        screenshot("connect-app-store");
        appStore->setForwardProduction("https://api.example.com/apple/notifications");
        // Back and forth: the card comes on screen again with text and opens itself.
        appStore->goBack();
        frames();
        run(appStore->runNext());
        ASSERT_TRUE(eventually([&] { return appStore->endpoint().has_value(); }));
        appStore->setForwardProduction("  ");
        frames();
        EXPECT_TRUE(item("forwardingFields"));
        scrollToEnd();
        screenshot("connect-app-store-forwarding");

        AddAppFlowModel* play = showSheet();
        ASSERT_TRUE(play);
        reachConnect(*play, {ProviderKind::googlePlay});
        play->setMode(SourceMode::webhookAndAPI);
        frames();
        EXPECT_EQ(item("mode-webhookAndAPI")->property("text").toString(), "Webhook + service account");
        EXPECT_EQ(item("keyFileButton")->property("text").toString(), "Choose JSON key…");
        EXPECT_FALSE(item("checkKeyButton")->isEnabled());
        EXPECT_FALSE(item("keyField"));
        scrollToEnd();
        screenshot("connect-google-play");
        // The client_email field is enough here for the account label to appear and for the check
        // to be enabled; no request is made with this key.
        play->setAPIKey(R"({"client_email":"reader@tally.iam.example.com"})");
        frames(200);
        EXPECT_EQ(item("keyFileButton")->property("text").toString(), "Replace JSON key…");
        EXPECT_TRUE(item("serviceAccountLabel"));
        EXPECT_TRUE(item("checkKeyButton")->isEnabled());
        scrollToEnd();
        screenshot("connect-google-play-key");
    }
}

// Collects states that the main connect test leaves out, each on a sheet of its own. The order
// matters at the end: the last case moves a store table away for the rest of the test.
TEST_F(WizardViews, ConnectStepEdgeStates) {
    AddAppFlowModel* lemon = showSheet();
    ASSERT_TRUE(lemon);
    reachConnect(*lemon, {ProviderKind::lemonSqueezy});
    EXPECT_FALSE(item("modePicker")) << "neither polling nor enrichment";
    EXPECT_FALSE(item("roundLine"));
    lemon->setMode(SourceMode::apiOnly);
    frames();
    EXPECT_FALSE(item("webhookCard"));
    EXPECT_TRUE(item("apiCard"));
    scrollToEnd();
    screenshot("connect-api-only");

    // Paddle's key ID is optional; Google Play's package name is required.
    AddAppFlowModel* paddle = showSheet();
    ASSERT_TRUE(paddle);
    reachConnect(*paddle, {ProviderKind::paddle});
    paddle->setMode(SourceMode::webhookAndAPI);
    frames();
    EXPECT_TRUE(item("extra-apiKeyID")->property("placeholderText").toString().endsWith(" (optional)"));
    // The verdict is set directly, without a request, so that there is one to drop when a key is
    // typed into the extra field.
    paddle->setAudit(KeyAudit::restrictedUnverified());
    frames();
    item("extra-apiKeyID")->forceActiveFocus();
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_FALSE(paddle->audit()) << "typing in an extra field drops the verdict";
    scrollToEnd();
    screenshot("connect-optional-extra");

    AddAppFlowModel* play = showSheet();
    ASSERT_TRUE(play);
    reachConnect(*play, {ProviderKind::googlePlay});
    play->setMode(SourceMode::webhookAndAPI);
    frames();
    EXPECT_FALSE(item("extra-packageName")->property("placeholderText").toString().endsWith("(optional)"));

    // An address the relay does not serve yet gets the orange line and stays shown and copyable.
    AddAppFlowModel* placeholder = showSheet();
    ASSERT_TRUE(placeholder);
    reachConnect(*placeholder, {ProviderKind::stripe});
    EXPECT_FALSE(item("placeholderWarning"));
    // Changes a copy of the real endpoint, so the address stays the one from the relay and only
    // the live mark differs.
    RelayEndpoint notLive = *placeholder->endpoint();
    notLive.isLive = false;
    placeholder->setEndpoint(notLive);
    frames(100);
    EXPECT_TRUE(item("placeholderWarning"));
    QQuickItem* urlField = item("webhookURLField");
    ASSERT_TRUE(urlField);
    EXPECT_EQ(urlField->property("text").toUrl(), notLive.url);
    QMetaObject::invokeMethod(urlField, "copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), notLive.url.toString());
    screenshot("connect-placeholder-endpoint");

    // A save the store refuses shows its error in red, as text.
    AddAppFlowModel* failing = showSheet();
    ASSERT_TRUE(failing);
    reachConnect(*failing, {ProviderKind::lemonSqueezy});
    failing->setSigningSecret("whsec_test");
    // The table goes once the connect page is up, so that the failure falls on the save that
    // follows and not on the steps before it.
    breakTable("source");
    run(failing->runNext());
    frames();
    EXPECT_TRUE(failing->connectError().has_value());
    QQuickItem* errorRow = item("connectErrorRow");
    ASSERT_TRUE(errorRow);
    const QList<QQuickItem*> parts = errorRow->childItems();
    // The row is made of several items, so the message is looked for among all its children and
    // not at a fixed place.
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](QQuickItem* part) {
        return part->property("text").toString() == "Couldn't save: the sales database reported an error.";
    }));
    scrollToEnd();
    screenshot("connect-error");
}

TEST_F(WizardViews, KeyAuditBadges) {
    // The verdicts, case names and titles below are matched by index, so a new verdict needs its
    // entry at the same place in all three lists.
    const QList<KeyAudit> verdicts = {KeyAudit::verifiedReadOnly({"charges:read", "invoices:read"}),
                                      KeyAudit::restrictedUnverified(),
                                      KeyAudit::fullAccessProviderLimitation(),
                                      KeyAudit::rejected("<b>x</b> is not a key"), KeyAudit::notApplicable()};
    const QStringList cases = {"verifiedReadOnly", "restrictedUnverified", "fullAccessProviderLimitation",
                               "rejected", "notApplicable"};
    const QStringList titles = {"Verified read-only", "Restricted key", "Full-access key", "Key rejected",
                                "No key needed"};
    QVariantList list;
    for (qsizetype i = 0; i < verdicts.size(); ++i) {
        // Each verdict goes in twice, ten entries for five verdicts, because the page is checked
        // for a full badge and a short one of each.
        for (int twice = 0; twice < 2; ++twice)
            list.append(QVariantMap{{"auditCase", cases[i]}, {"explanation", verdicts[i].explanation()}});
    }
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        ASSERT_TRUE(show("BadgesFixture", {{"verdicts", list}}, {680, 520}));
        for (qsizetype i = 0; i < verdicts.size(); ++i) {
            const QString name = "badge-" + cases[i];
            QQuickItem* full = item(name);
            QQuickItem* capsuleOnly = item(name + "-short");
            ASSERT_TRUE(full && capsuleOnly) << name.toStdString();
            EXPECT_EQ(full->property("look").toMap().value("title").toString(), titles[i]);
            // The full badge has to be more than 8 taller than the capsule alone, which leaves
            // room for a line of text below it.
            EXPECT_GT(full->height(), capsuleOnly->height() + 8) << "the explanation wraps below";
        }
        expectMarkupShownAsText();
        screenshot("key-audit-badges");
    }
}

TEST_F(WizardViews, CopyFieldPutsOnlyItsTextOnTheClipboard) {
    QImage earlier(8, 8, QImage::Format_ARGB32);
    earlier.fill(Qt::red);
    // An image is put on the clipboard first, so that its absence after the copy shows that the
    // old contents were replaced and not added to.
    QGuiApplication::clipboard()->setImage(earlier);
    // The 200 letters make the address far too long for the field. Its start and its end must both
    // stay readable, so the cut has to fall in the middle.
    const QString url = "https://relay.example.com/hook/" + QString(200, 'x') + "?token=endOfToken";
    ASSERT_TRUE(show("PartsFixture", {{"copyText", url}}, {520, 360}));
    QObject* field = view->rootObject()->property("copyField").value<QObject*>();
    ASSERT_TRUE(field);
    // Long enough to outlast the roughly 300 ms that click() waits after its press; with a shorter
    // interval the check mark would be gone before it is looked at.
    field->setProperty("resetInterval", 400);
    QQuickItem* button = nullptr;
    for (QQuickItem* candidate : items()) {
        if (candidate->objectName() == "copyButton") {
            button = candidate;
            break;
        }
    }
    const QString shown = item("copyText")->property("text").toString();
    EXPECT_TRUE(shown.startsWith("https://relay.") && shown.endsWith("endOfToken")) << shown.toStdString();
    screenshot("copy-field");

    click(button);
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->text(), url);
    EXPECT_FALSE(held->hasImage()) << "the earlier image is gone";
    EXPECT_TRUE(field->property("copied").toBool());
    // The check mark has replaced the copy symbol.
    const auto symbol = [&](const char* name) -> QQuickItem* {
        // Searches inside the button and takes hidden items too, unlike item(), since one of the
        // two symbols is not shown at any given moment.
        for (QQuickItem* candidate : items())
            if (candidate->objectName() == name && button->isAncestorOf(candidate))
                return candidate;
        return nullptr;
    };
    ASSERT_TRUE(symbol("copiedSymbol") && symbol("copySymbol"));
    EXPECT_TRUE(symbol("copiedSymbol")->property("shown").toBool());
    EXPECT_FALSE(symbol("copySymbol")->property("shown").toBool());
    screenshot("copy-field-copied");

    // Two presses 300 ms apart: the first one's reset ends the check mark, 600 ms after it.
    QTest::qWait(700);
    EXPECT_FALSE(field->property("copied").toBool());
    field->setProperty("resetInterval", 600);
    QMetaObject::invokeMethod(field, "copy");
    QTest::qWait(300);
    QMetaObject::invokeMethod(field, "copy");
    EXPECT_TRUE(field->property("copied").toBool());
    // This puts the check at about 720 ms after the first press: later than its reset at 600, but
    // earlier than 900, when a reset restarted by the second press would come.
    QTest::qWait(420);
    EXPECT_FALSE(field->property("copied").toBool());

    field->setProperty("text", QString());
    // Copying an empty text has to empty the clipboard as well, and not leave the address there.
    QMetaObject::invokeMethod(field, "copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(WizardViews, FirstEventRowWaitsThenShowsTheNewestSale) {
    const TrackedApp app = storedApp("Tally", "#5E5CE6", {"stripe"});
    const Source source = records().sources(app.id).front();
    for (const bool reduced : {false, true}) {
        Motion::setReduced(reduced);
        ASSERT_TRUE(show("PartsFixture", {{"sourceID", uuidText(source.id)}}, {520, 360}));
        EXPECT_TRUE(item("pulsingDot"));
        QQuickItem* halo = nullptr;
        for (QQuickItem* candidate : items())
            halo = candidate->objectName() == "halo" ? candidate : halo;
        ASSERT_TRUE(halo);
        // Gives the halo time to grow beyond its resting scale of 0.6. Under reduced motion the
        // same wait shows that it does not move.
        QTest::qWait(300);
        if (reduced)
            EXPECT_EQ(halo->scale(), 0.6) << "still under reduced motion";
        else
            EXPECT_GT(halo->scale(), 0.6);
        screenshot(reduced ? "first-event-waiting-reduced" : "first-event-waiting");
    }

    SaleEvent sale;
    sale.id = "first";
    sale.appID = app.id;
    sale.sourceID = source.id;
    sale.providerRaw = "stripe";
    sale.kindRaw = "purchase";
    // Amounts are kept in the currency's smallest unit: 999 in US dollars is shown as $9.99. The
    // base currency is the same, so no conversion enters the text.
    sale.amountMinor = 999;
    sale.currency = "USD";
    sale.amountBaseMinor = 999;
    sale.baseCurrency = "USD";
    sale.productName = "<b>x</b>";
    sale.environmentRaw = "production";
    sale.occurredAt = noon;
    sale.receivedAt = noon;
    // The row is still on screen from the last round, so it has to notice the new sale by itself;
    // the window is not opened again.
    records().insert(sale);
    frames(700);
    EXPECT_FALSE(item("pulsingDot"));
    EXPECT_EQ(item("statusTitle")->property("text").toString(), "Connected! First event received");
    EXPECT_EQ(item("statusDetail")->property("text").toString(),
              QString::fromUtf8("Purchase · $9.99 · <b>x</b>"));
    expectMarkupShownAsText();
    screenshot("first-event-connected");

    // Privacy mode is switched on while the row is visible, and the amount must disappear from the
    // text without a reload.
    UserDefaults::standard().set("privacyMode", true);
    frames(100);
    EXPECT_FALSE(item("statusDetail")->property("text").toString().contains("9.99"));
    screenshot("first-event-connected-privacy");
}

TEST_F(WizardViews, DonePage) {
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        AddAppFlowModel* flow = showSheet();
        ASSERT_TRUE(flow);
        reachConnect(*flow, {ProviderKind::lemonSqueezy, ProviderKind::appStore});
        flow->setSigningSecret("whsec_test");
        run(flow->runNext());
        // Saving the first provider opens the round for the second, whose endpoint has to arrive
        // before that one can be saved. The next two calls then finish the App Store round and the
        // colour step.
        ASSERT_TRUE(eventually([&] { return flow->endpoint().has_value(); }));
        run(flow->runNext());
        run(flow->runNext());
        ASSERT_EQ(flow->step(), Step::done);
        QTest::qWait(100);
        QQuickItem* confetti = item("doneConfetti");
        ASSERT_TRUE(confetti);
        // The full effect has 90 particles; under reduced motion the same item is expected to have
        // 0.
        EXPECT_EQ(confetti->property("particleCount").toInt(), 90);
        EXPECT_EQ(item("doneSentence")->property("text").toString(),
                  "You'll know the moment Tally makes a sale.");
        EXPECT_TRUE(item("doneLogos"));
        EXPECT_TRUE(item("doneButton"));
        EXPECT_FALSE(item("cancelButton"));
        expectBarButtons({{"addAnotherButton", "plus", false}, {"doneButton", "checkmark", false}});
        frames(300);
        screenshot("done-two-logos");
    }

    // An existing app whose sources are gone: no logo row, and no confetti under reduced motion.
    Motion::setReduced(true);
    const TrackedApp app = storedApp("<b>x</b>", "#FF375F");
    AddAppFlowModel* flow = showSheet(app);
    ASSERT_TRUE(flow);
    flow->addAnotherProvider();
    reachConnect(*flow, {ProviderKind::lemonSqueezy});
    flow->setSigningSecret("whsec_test");
    // One step leads from the connect page straight to the end, because an existing app has its
    // colour already.
    run(flow->runNext());
    ASSERT_EQ(flow->step(), Step::done);
    frames();
    EXPECT_EQ(item("doneConfetti")->property("particleCount").toInt(), 0);
    expectMarkupShownAsText();
    screenshot("done-reduced-motion");
}

// Saves a forwarding address that has to be turned down in four ways: plain http, the relay's own
// host, a source without an endpoint, and a refusal by the relay. Each must bring up the problem
// row instead of closing the sheet.
TEST_F(WizardViews, ForwardingSheetShowsEachProblemAsText) {
    const TrackedApp app = storedApp("Focus", "#30B0A0", {"appStore"});
    Source source = records().sources(app.id).front();
    const RelayEndpoint endpoint = waitForTask(model->createRelayEndpoint("Focus · App Store"));
    // Copied before the endpoint is filled in below, so this source has neither a relay endpoint
    // nor a forwarding address.
    Source without = source;
    without.id = QUuid::createUuid();
    records().insert(without);
    source.relayEndpointID = endpoint.endpointID;
    source.forwardSandboxURL = "https://staging.example.com/apple/notifications";
    records().update(source);

    struct Case {
        const char* name;
        // Only a reference: both sources are locals of the test and live longer than the list of
        // cases.
        const Source& source;
        QString production;
        std::optional<TestRelay::Answer> answer;
    };
    const Case cases[] = {
        {"http", source, "http://old.example.com/n", std::nullopt},
        {"relay-host", source, "https://127.0.0.1/x", std::nullopt},
        {"no-endpoint", without, "https://old.example.com/n", std::nullopt},
        {"refused", source, "https://old.example.com/n",
         TestRelay::Answer{.status = 403, .body = R"({"message":"<b>x</b> refused"})"}},
    };
    for (const Case& c : cases) {
        if (c.answer)
            relay.answerNext("PUT v1/endpoints/forward", *c.answer);
        ASSERT_TRUE(show("ForwardingFixture", {{"sourceID", uuidText(c.source.id)}}, {640, 520}));
        QObject* sheet = view->rootObject()->property("sheet").value<QObject*>();
        // Stopping is offered just where something is being forwarded. The first source has a
        // sandbox address and so shows the button; the one without an endpoint does not.
        EXPECT_EQ(bool(item("stopForwardingButton")), c.source.forwardSandboxURL.has_value()) << c.name;
        sheet->setProperty("production", c.production);
        click(item("forwardSaveButton"));
        ASSERT_TRUE(eventually([&] { return item("problemRow") != nullptr; })) << c.name;
        frames(100);
        if (c.answer)
            expectMarkupShownAsText();
        screenshot(QString("forwarding-") + c.name);
        // Save is the sheet's default button, in the accent; Stop forwarding reads in the loss colour.
        Theme::instance()->setDark(true);
        frames(100);
        screenshot(QString("forwarding-") + c.name);
        // Back to light before the next case is shown, or its first picture would be dark and get
        // the wrong suffix.
        Theme::instance()->setDark(false);
    }
}

} // namespace
