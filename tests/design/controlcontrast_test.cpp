/*
 * Measures contrast in rendered pixels rather than in theme values. Each parameterised test loads
 * the same QML fixture in one of four looks, grabs a frame and takes a fill and an ink colour from
 * a control's area, which are then held against minimum ratios or the theme's accent. The theme is
 * one shared object, so it is set before the fixture loads and put back to light afterwards. The
 * last test does without the fixture class and checks that a plain window picks up style and
 * palette.
 */
#include "design/contrast.h"
#include "design/theme.h"
#include "support/qmlwarnings.h"
#include "support/screenshotdir.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// QML plugins linked statically must be imported by name, otherwise the linker can drop them and
// the engine finds no such modules.
Q_IMPORT_QML_PLUGIN(Pennyloft_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SharingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TrayPlugin)

namespace {

double luminance(const QColor& color) {
    return relativeLuminance(color.redF(), color.greenF(), color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    return contrastRatio(luminance(a), luminance(b));
}

std::string hex(const QColor& color) {
    return color.name().toStdString();
}

// What a control shows: its commonest colour is the fill, and the pixel that stands out most from that fill
// is its ink, the core of a glyph's stroke.
struct Sample {
    QColor fill;
    QColor ink;
};

// Counts the pixels of each colour over all areas, clipped to the image; a pixel in two areas
// counts twice. A tie goes to whichever colour the hash yields first, and with no pixels at all
// the result is opaque black.
QColor commonest(const QImage& image, const QList<QRect>& areas) {
    QHash<QRgb, int> counts;
    for (const QRect& area : areas) {
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[image.pixel(x, y) | 0xFF000000];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

// Keeps the pixel with the highest contrast to the fill. A contrast ratio is at least 1, so the
// first pixel already beats the starting 0. An area of a single colour yields an ink equal to its
// fill, with ratio 1, which fails the readability check.
Sample sample(const QImage& image, const QRect& area) {
    Sample result{commonest(image, {area}), {}};
    double farthest = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const double ratio = contrast(pixel, result.fill);
            if (ratio > farthest) {
                farthest = ratio;
                result.ink = pixel;
            }
        }
    }
    return result;
}

// The commonest colour of a band a few pixels wide around the area: what the control stands on.
QColor surroundings(const QImage& image, const QRect& area) {
    constexpr int band = 3;
    // The area grows by 4 pixels on each side but the band is 3 wide, which leaves a gap of one
    // pixel so that a soft edge of the control is not counted.
    const QRect outer = area.adjusted(-band - 1, -band - 1, band + 1, band + 1);
    return commonest(image, {QRect(outer.left(), outer.top(), outer.width(), band),
                             QRect(outer.left(), outer.bottom() - band + 1, outer.width(), band),
                             QRect(outer.left(), outer.top(), band, outer.height()),
                             QRect(outer.right() - band + 1, outer.top(), band, outer.height())});
}

// Rounds outwards to whole pixels. The result is used directly as image coordinates, so scene
// units and image pixels must coincide, as at a device pixel ratio of 1.
QRect areaOf(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

struct Look {
    const char* name;
    bool dark;
    bool highContrast;
};

constexpr Look looks[] = {
    {"light", false, false},
    {"dark", true, false},
    {"light-increased-contrast", false, true},
    {"dark-increased-contrast", true, true},
};

// The same two minimums hold in all four looks: ink against its fill, and a control's fill against
// what lies around it.
constexpr double textMinimum = 4.5;
constexpr double boundaryMinimum = 3.0;

class ControlContrast : public testing::TestWithParam<Look> {
protected:
    static void SetUpTestSuite() {
        // Qt Quick reads this when it first sets up rendering, so it has to be set before a window
        // exists.
        qputenv("QT_QUICK_BACKEND", "software");
        warnings = std::make_unique<QmlWarnings>();
    }

    static void TearDownTestSuite() { warnings.reset(); }

    // The theme is set first so the fixture is built in the wanted look, and the engine is watched
    // before the source is loaded so that warnings from loading are caught too. Load errors are
    // reported before a missing root object ends the set-up.
    void SetUp() override {
        warnings->clear();
        Theme::instance()->setDark(GetParam().dark);
        Theme::instance()->setHighContrast(GetParam().highContrast);
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        warnings->watch(*view->engine());
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        view->setSource(QUrl(QStringLiteral("qrc:/design-tests/ControlsFixture.qml")));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        ASSERT_NE(view->rootObject(), nullptr);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }

    void TearDown() override {
        // The view goes first, so warnings raised while the QML objects are destroyed are in the
        // list when it is checked.
        view.reset();
        EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
        Theme::instance()->setDark(false);
        Theme::instance()->setHighContrast(false);
    }

    // Waits for a new frame. The spy exists before the update is asked for, so the swap cannot be
    // missed; if none comes within 2 seconds the wait simply ends. The further 100 ms keep the
    // event loop running for changes still under way.
    void settle() {
        QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
        view->update();
        swapped.wait(2000);
        QTest::qWait(100);
    }

    QImage frame(const QString& name) {
        // One fixed format without alpha gives the pixel loops uniform data. The picture is also
        // saved, for example as controls-buttons-dark.png, and a failed save does not fail the
        // test.
        const QImage image = view->grabWindow().convertToFormat(QImage::Format_RGB32);
        image.save(QDir(screenshotDir()).filePath("controls-" + name + "-" + GetParam().name + ".png"));
        return image;
    }

    QQuickItem* item(const char* name) {
        // The search starts at the window's content item, not at the root object, because open
        // popups and menus live in an overlay beside the root. The first match in depth-first
        // order wins.
        QList<QQuickItem*> items;
        collectItems(view->contentItem(), items);
        for (QQuickItem* candidate : items) {
            if (candidate->objectName() == QLatin1String(name))
                return candidate;
        }
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }

    // Text that reaches the minimum on the fill it is drawn on.
    static void expectReadable(const char* what, const Sample& sample) {
        EXPECT_GE(contrast(sample.ink, sample.fill), textMinimum)
            << what << ": " << hex(sample.ink) << " on " << hex(sample.fill);
    }

    static void expectStandsOut(const char* what, const QColor& fill, const QColor& around) {
        EXPECT_GE(contrast(fill, around), boundaryMinimum)
            << what << ": " << hex(fill) << " on " << hex(around);
    }

    // A default, chosen or on control says so in the theme's accent.
    static void expectAccent(const char* what, const QColor& fill) {
        const QColor accent = Theme::instance()->accent();
        // The three channel differences may add up to 3, so a rounding of one step in each channel
        // still passes.
        const int distance = std::abs(fill.red() - accent.red()) + std::abs(fill.green() - accent.green()) +
                             std::abs(fill.blue() - accent.blue());
        EXPECT_LE(distance, 3) << what << ": " << hex(fill) << ", the accent is " << hex(accent);
    }

    // A stretch of a switch's track, on the side away from its knob.
    static QRect trackOf(QQuickItem* control) {
        // Takes a quarter of the track's width, 4 pixels in from the end away from the knob. For a
        // 48 pixel track starting at 0 that is x = 4 to 15 when on and 31 to 42 when off.
        auto* indicator = control->property("indicator").value<QQuickItem*>();
        const QRect area = areaOf(indicator);
        const bool knobRight = control->property("checked").toBool();
        const int width = area.width() / 4;
        const int x = knobRight ? area.left() + 4 : area.right() - 4 - width;
        return QRect(x, area.center().y() - 3, width, 6);
    }

    static inline std::unique_ptr<QmlWarnings> warnings;
    std::unique_ptr<QQuickView> view;
};

} // namespace

TEST_P(ControlContrast, ButtonsShowWhetherTheyAreTheDefaultAndWhetherTheyAreEnabled) {
    const QImage image = frame("buttons");
    const Sample plain = sample(image, areaOf(item("plainButton")));
    const Sample primary = sample(image, areaOf(item("defaultButton")));
    const Sample disabledPrimary = sample(image, areaOf(item("disabledDefaultButton")));
    const Sample disabledPlain = sample(image, areaOf(item("disabledButton")));
    expectReadable("button", plain);
    expectReadable("default button", primary);
    expectAccent("default button", primary.fill);
    expectStandsOut("default button", primary.fill, surroundings(image, areaOf(item("defaultButton"))));
    // A disabled button takes another fill, or its text fades well below the enabled one's.
    for (const auto& [what, enabled, disabled] : {std::tuple{"default button", primary, disabledPrimary},
                                                  std::tuple{"button", plain, disabledPlain}}) {
        // Either sign is enough. The two fills differ by a ratio of 1.5, or the text fades: if the
        // enabled one has 6, the disabled one may have at most 4, since 4 * 1.5 = 6.
        const bool otherFill = contrast(enabled.fill, disabled.fill) >= 1.5;
        const bool fadedText =
            contrast(disabled.ink, disabled.fill) * 1.5 <= contrast(enabled.ink, enabled.fill);
        EXPECT_TRUE(otherFill || fadedText)
            << what << " looks the same disabled: " << hex(enabled.ink) << " on " << hex(enabled.fill)
            << " and " << hex(disabled.ink) << " on " << hex(disabled.fill);
    }
}

TEST_P(ControlContrast, AChosenSegmentIsFilledWithTheAccent) {
    const QImage image = frame("segments");
    const Sample chosen = sample(image, areaOf(item("chosenSegment")));
    const Sample other = sample(image, areaOf(item("otherSegment")));
    expectReadable("chosen segment", chosen);
    expectAccent("chosen segment", chosen.fill);
    expectStandsOut("chosen segment", chosen.fill, surroundings(image, areaOf(item("chosenSegment"))));
    expectReadable("other segment", other);

    QList<QQuickItem*> segments;
    collectItems(item("segmentedPicker"), segments);
    QQuickItem* picked = nullptr;
    for (QQuickItem* candidate : segments) {
        // The button class is private to Qt Quick, hence the test by class name.
        if (candidate->inherits("QQuickAbstractButton") && candidate->property("checked").toBool())
            picked = candidate;
    }
    ASSERT_NE(picked, nullptr);
    // Trimmed by 2 pixels on each side to keep the segment's border out of the count.
    const Sample segment = sample(image, areaOf(picked).adjusted(2, 2, -2, -2));
    expectReadable("picked segment", segment);
    expectAccent("picked segment", segment.fill);
    // The band is taken around the whole picker, as one around the segment would run over its
    // neighbours.
    expectStandsOut("picked segment", segment.fill, surroundings(image, areaOf(item("segmentedPicker"))));
}

TEST_P(ControlContrast, ASwitchTrackStandsOutOnAndOff) {
    const QImage image = frame("switches");
    const QColor card = surroundings(image, areaOf(item("switchOn")));
    const QColor on = commonest(image, {trackOf(item("switchOn"))});
    const QColor off = commonest(image, {trackOf(item("switchOff"))});
    expectAccent("switch on", on);
    expectStandsOut("switch on", on, card);
    expectStandsOut("switch off", off, card);
}

TEST_P(ControlContrast, StatusTextsReadOnTheirBackground) {
    // The fill is simply the commonest colour in the area, so a badge with no background of its
    // own is measured against what shows through.
    const QImage image = frame("status");
    expectReadable("rising change", sample(image, areaOf(item("risingBadge"))));
    expectReadable("falling change", sample(image, areaOf(item("fallingBadge"))));
    expectReadable("destructive button", sample(image, areaOf(item("destructiveButton"))));
}

TEST_P(ControlContrast, TheHighlightedEntryOfAComboPopupReads) {
    QObject* picker = view->rootObject()->property("picker").value<QObject*>();
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_TRUE(QMetaObject::invokeMethod(popup, "open"));
    // Opening may be animated, and opened becomes true only when it has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 3000));
    settle();
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, 1)));
    ASSERT_NE(entry, nullptr);
    // The pointer coming over the second entry highlights it.
    QTest::mouseMove(view.get(), QPoint(1, 1));
    // The pointer first rests in the corner, so that this is a real move onto the entry and sends
    // a hover event.
    QTest::mouseMove(view.get(), areaOf(entry).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("highlightedIndex").toInt() == 1; }, 3000));
    settle();
    const QImage image = frame("combo-popup");
    expectReadable("highlighted combo entry", sample(image, areaOf(entry)));
}

// The app's menus and the tray's pause menu, each with its first entry highlighted.
TEST_P(ControlContrast, TheHighlightedEntryOfAMenuReads) {
    for (const auto& [menuName, entryName] :
         {std::pair{"menu", "menuItem"}, std::pair{"pauseMenu", "pauseItem"}}) {
        SCOPED_TRACE(menuName);
        QObject* menu = view->rootObject()->property(menuName).value<QObject*>();
        ASSERT_TRUE(QMetaObject::invokeMethod(menu, "open"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
        menu->setProperty("currentIndex", 0);
        settle();
        const QImage image = frame(menuName);
        expectReadable("highlighted menu entry", sample(image, areaOf(item(entryName))));
        QMetaObject::invokeMethod(menu, "close");
        // The first menu has to be gone before the second opens, or it could lie over it in the
        // next frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 3000));
    }
}

// A window made and shown by anyone, with no call of its own, renders under the app's style and palette.
TEST(OneRendering, AnyQuickWindowTakesTheAppsStyleAndTheThemesPalette) {
    qputenv("QT_QUICK_BACKEND", "software");
    EXPECT_EQ(QQuickStyle::name(), "Basic");
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setSource(QUrl(QStringLiteral("qrc:/design-tests/ControlsFixture.qml")));
    ASSERT_NE(view.rootObject(), nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* button = qobject_cast<QQuickItem*>(view.rootObject()->findChild<QObject*>("defaultButton"));
    ASSERT_NE(button, nullptr);
    // Reads the palette anew on each call, so the checks after the theme switch see current
    // colours.
    const auto colorOf = [button](const char* role) {
        return button->property("palette").value<QObject*>()->property(role).value<QColor>();
    };
    Theme* theme = Theme::instance();
    EXPECT_EQ(colorOf("dark"), theme->accent());
    EXPECT_EQ(colorOf("window"), theme->background());
    // The switch has to reach the palette at once, as no event loop runs before the next two
    // checks.
    theme->setDark(!theme->dark());
    EXPECT_EQ(colorOf("dark"), theme->accent());
    EXPECT_EQ(colorOf("window"), theme->background());
    theme->setDark(false);
}

INSTANTIATE_TEST_SUITE_P(Appearances, ControlContrast, testing::ValuesIn(looks),
                         [](const testing::TestParamInfo<Look>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // dark-increased-contrast becomes dark_increased_contrast.
                             QString name = QString::fromLatin1(info.param.name);
                             return name.replace('-', '_').toStdString();
                         });
