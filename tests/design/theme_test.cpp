/*
 * Checks that the theme's colours can be read and that it follows outside settings. pairsOf lists
 * foregrounds and backgrounds with the contrast each pair needs, and one test measures that list
 * for several desktop highlights in every mix of light, dark and increased contrast. The others
 * cover the accent taken from the highlight, the application palette, and a portal that announces
 * a colour scheme while the theme is in use. They all change the one Theme::instance(), so the
 * fixture puts it back after each test.
 */
#include "design/contrast.h"
#include "design/theme.h"

#include "support/fakeportal.h"

#include <QGuiApplication>
#include <QMap>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A colour as it shows over an opaque backdrop.
QColor over(const QColor& top, const QColor& under) {
    // Moves each channel from under towards top by the alpha: black at 0.5 over white gives 0.5.
    // The result is opaque, and the alpha of under is ignored.
    const float a = top.alphaF();
    return QColor::fromRgbF(under.redF() + (top.redF() - under.redF()) * a,
                            under.greenF() + (top.greenF() - under.greenF()) * a,
                            under.blueF() + (top.blueF() - under.blueF()) * a);
}

// A translucent foreground is blended first, since its own channels are not the colour seen. The
// background is taken as opaque, so a translucent surface must be flattened before it comes here.
double contrast(const QColor& foreground, const QColor& background) {
    const QColor front = over(foreground, background);
    return contrastRatio(relativeLuminance(front.redF(), front.greenF(), front.blueF()),
                         relativeLuminance(background.redF(), background.greenF(), background.blueF()));
}

// minimum is the lowest contrast ratio allowed, and name identifies the pair in a failure.
struct Pair {
    const char* name;
    QColor foreground;
    QColor background;
    double minimum;
};

// Every text and symbol colour the theme gives, on each surface it is drawn on.
std::vector<Pair> pairsOf(const Theme& theme) {
    // Only the symbol pairs become stricter with increased contrast; text needs 4.5 in either
    // setting.
    const double symbol = theme.highContrast() ? 4.5 : 3.0;
    // Flattened over the window background because contrast() ignores a background's alpha.
    const QColor card = over(theme.cardFill(), theme.background());
    std::vector<Pair> pairs;
    for (const auto& [surfaceName, surface] :
         {std::pair{"window", theme.background()}, std::pair{"sidebar", theme.sidebarBackground()},
          std::pair{"card", card}}) {
        for (const auto& [textName, text] :
             {std::pair{"label", theme.label()}, std::pair{"secondary", theme.secondaryLabel()},
              std::pair{"tertiary", theme.tertiaryLabel()}, std::pair{"gain", theme.positiveText()},
              std::pair{"loss", theme.negativeText()}, std::pair{"warning", theme.warningText()},
              std::pair{"milestone", theme.goldText()}})
            pairs.push_back({textName, text, surface, 4.5});
        // A default button, a chosen segment or an on switch stands out from the surface it sits on.
        pairs.push_back({"accent on its surface", theme.accent(), surface, 3.0});
        (void)surfaceName;
    }
    pairs.push_back({"text on the accent", theme.accentText(), theme.accent(), 4.5});
    pairs.push_back(
        {"accent symbol on the sidebar", theme.accentSymbol(), theme.sidebarBackground(), symbol});
    pairs.push_back({"focus ring on the window", theme.accentSymbol(), theme.background(), symbol});
    // The palette is measured role against role as well, since its colours reach the screen
    // without passing through the theme's own getters.
    const QPalette palette = theme.palette();
    for (const auto& [role, backdrop, name] :
         {std::tuple{QPalette::WindowText, QPalette::Window, "palette window text"},
          std::tuple{QPalette::Text, QPalette::Base, "palette text"},
          std::tuple{QPalette::PlaceholderText, QPalette::Base, "palette placeholder"},
          std::tuple{QPalette::ButtonText, QPalette::Button, "palette button text"},
          std::tuple{QPalette::HighlightedText, QPalette::Highlight, "palette selection"},
          std::tuple{QPalette::BrightText, QPalette::Dark, "palette default button"},
          std::tuple{QPalette::WindowText, QPalette::Light, "palette highlighted menu entry"},
          std::tuple{QPalette::ToolTipText, QPalette::ToolTipBase, "palette tool tip"}})
        pairs.push_back({name, palette.color(role), palette.color(backdrop), 4.5});
    pairs.push_back({"off switch on the window", palette.color(QPalette::Midlight), theme.background(), 3.0});
    pairs.push_back({"off switch on a card", palette.color(QPalette::Midlight), card, 3.0});
    pairs.push_back({"destructive button", theme.destructiveText(), palette.color(QPalette::Button), 4.5});
    return pairs;
}

class ThemeTest : public testing::Test {
protected:
    // The theme outlives each test, so a dark setting or an odd highlight left behind would carry
    // over into the next one.
    void TearDown() override {
        Theme* theme = Theme::instance();
        theme->setDark(false);
        theme->setHighContrast(false);
        theme->setDesktopHighlight(QColor("#308CC6"));
    }
};

TEST_F(ThemeTest, EveryTextAndSymbolReadsInEveryAppearanceAndAccent) {
    Theme* theme = Theme::instance();
    // Qt's default highlight, the desktop blues, a light yellow that white text cannot stand on, a dark navy.
    for (const char* highlight : {"#308CC6", "#3584E4", "#FFD60A", "#E01B24", "#1A1A40", "#FFFFFF"}) {
        theme->setDesktopHighlight(QColor(highlight));
        for (const bool dark : {false, true}) {
            for (const bool highContrast : {false, true}) {
                theme->setDark(dark);
                theme->setHighContrast(highContrast);
                // The list is built anew for each of the 24 combinations, because a Pair holds
                // copies of the colours and would not follow a later setter.
                for (const Pair& pair : pairsOf(*theme)) {
                    SCOPED_TRACE(testing::Message()
                                 << highlight << (dark ? " dark" : " light")
                                 << (highContrast ? " increased contrast " : " ") << pair.name);
                    EXPECT_GE(contrast(pair.foreground, pair.background), pair.minimum)
                        << pair.foreground.name(QColor::HexArgb).toStdString() << " on "
                        << pair.background.name().toStdString();
                }
            }
        }
    }
}

TEST_F(ThemeTest, AReadableDesktopHighlightIsKeptAsItIs) {
    Theme* theme = Theme::instance();
    theme->setDesktopHighlight(QColor("#1A5FB4"));
    // QColor::name() writes lower-case hex, hence the lower-case strings compared here and below.
    EXPECT_EQ(theme->accent().name(), "#1a5fb4");
    // Qt's own highlight is too light for white text (3.7:1) and is darkened until it reads.
    theme->setDesktopHighlight(QColor("#308CC6"));
    EXPECT_NE(theme->accent().name(), "#308cc6");
    EXPECT_LT(theme->accent().lightnessF(), QColor("#308CC6").lightnessF());
}

// The palette is read again after each setDark, so a change made after installation must reach the
// application in both directions.
TEST_F(ThemeTest, TheApplicationPaletteFollowsTheTheme) {
    Theme::installOnApplication();
    Theme* theme = Theme::instance();
    theme->setDark(true);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), theme->background());
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Highlight), theme->accent());
    theme->setDark(false);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), theme->background());
}

// Here 1 stands for dark and 2 for light. readDesktop() must have the answer by the time it
// returns, so the portal runs on a thread of its own and can reply while this one is busy.
TEST_F(ThemeTest, APortalThatAnswersDecidesLightOrDarkAndIsFollowedLive) {
    QThread thread;
    FakePortal portal(1);
    portal.moveToThread(&thread);
    thread.start();
    bool started = false;
    // Runs start() on the portal's thread and waits for it, which makes writing to the local
    // variable sound. A blocking call like this needs the other thread's event loop running, and
    // would deadlock if made from the portal's own thread.
    QMetaObject::invokeMethod(
        &portal, [&] { started = portal.start(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(started);

    Theme* theme = Theme::instance();
    theme->setDark(false);
    theme->readDesktop();
    EXPECT_TRUE(theme->dark());

    // Created after the first read, so that it records only changes announced later.
    QSignalSpy changes(theme, &Theme::changed);
    QMetaObject::invokeMethod(
        &portal, [&] { portal.announce("color-scheme", 2); }, Qt::BlockingQueuedConnection);
    // wait() runs this thread's event loop, through which the announcement arrives; it gives up
    // after five seconds.
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_FALSE(theme->dark());
    QMetaObject::invokeMethod(
        &portal, [&] { portal.announce("color-scheme", 1); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(theme->dark());

    // The portal must stop before quit(), because a blocking call to a thread whose event loop has
    // ended would never return. wait() then lets the thread finish before the portal and the
    // QThread, both locals, are destroyed.
    QMetaObject::invokeMethod(
        &portal, [&] { portal.stop(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

} // namespace
