/*
 * A gallery page holding the design controls is loaded into a real window, and its items are
 * looked up by object name to check their properties, accessible names and reactions to settings.
 * Each test calls show, which sets the theme and privacy, loads the page and waits for a frame;
 * the returned view owns the items, so they are valid only while it lives. Theme, motion,
 * preferences and the warning collector are shared by the whole process, so what one test changes
 * stays until something sets it again. The last test saves pictures of the page and its cells in
 * each combination of theme and privacy.
 */
#include "design/motion.h"
#include "design/theme.h"
#include "platform/userdefaults.h"
#include "support/qmlwarnings.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// A statically linked QML plugin has to be referenced from code, or the linker may drop it and the
// import fails at run time.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A non-square picture: a blue field with a red disc in the middle, so cropping shows.
QImage wideIcon() {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(QColor("#0A84FF"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor("#FF453A"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(100, 50), 40, 40);
    return image;
}

// Repeater delegates are visual children only, so walk the item tree rather than the object tree.
void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

// The root comes first and each item precedes its children, so a search by name finds the
// outermost match on a branch first.
QList<QQuickItem*> allItems(QQuickItem* root) {
    QList<QQuickItem*> items;
    collectItems(root, items);
    return items;
}

// The temporary home and the warning collector are made once for the suite, while each test loads
// a fresh page through show. Tests must check rootObject before they use item, which walks the
// tree from there.
class Gallery : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt's own software renderer: the sanitizers and Mesa's JIT rasteriser do not live together.
        qputenv("QT_QUICK_BACKEND", "software");
        // Preferences of this run only; the process's store is made on first use, below.
        home = std::make_unique<TemporaryHome>();
        UserDefaults::standard().set("privacyMode", false);
        warnings = std::make_unique<QmlWarnings>();
    }

    // The home directory is not released here; it stays until the process exits.
    static void TearDownTestSuite() { warnings.reset(); }

    // A test may leave reduced motion on or warnings behind, so both are reset before the next
    // one.
    void SetUp() override {
        warnings->clear();
        Motion::setReduced(false);
    }

    // The settings are applied before the page loads, so its first bindings already see them. If
    // loading fails, the errors are recorded and the view comes back without a root object.
    std::unique_ptr<QQuickView> show(bool dark, bool privacy) {
        Theme::instance()->setDark(dark);
        UserDefaults::standard().set("privacyMode", privacy);
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The collector has to be attached before setSource, because loading is when many warnings
        // appear.
        warnings->watch(*view->engine());
        const QImage icon = wideIcon();
        // Initial properties take effect only if set before the source. Scaling to 100 by 100
        // ignores the aspect ratio, so the square icon is the whole wide one squeezed, not a crop.
        view->setInitialProperties({{"iconPng", pngOf(icon.scaled(100, 100))}, {"wideIconPng", pngOf(icon)}});
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        view->setSource(QUrl(QStringLiteral("qrc:/design-tests/Gallery.qml")));
        for (const QQmlError& error : view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        if (!view->rootObject())
            return view;
        view->show();
        // Waiting runs the event loop, which lets the window be exposed and drawn; it gives up
        // after five seconds.
        QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
        swapped.wait(5000);
        return view;
    }

    // A missing name is recorded as a failure and yields null, which does not stop the test by
    // itself.
    static QQuickItem* item(QQuickView& view, const char* name) {
        for (QQuickItem* candidate : allItems(view.rootObject())) {
            if (candidate->objectName() == QLatin1String(name))
                return candidate;
        }
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }

    static inline std::unique_ptr<TemporaryHome> home;
    static inline std::unique_ptr<QmlWarnings> warnings;
};

} // namespace

TEST_F(Gallery, EveryControlLoadsWithoutWarnings) {
    auto view = show(false, false);
    ASSERT_NE(view->rootObject(), nullptr) << warnings->list().join('\n').toStdString();
    EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
}

TEST_F(Gallery, ControlsShowTheirFixtures) {
    auto view = show(false, false);
    ASSERT_NE(view->rootObject(), nullptr);

    EXPECT_EQ(item(*view, "iconMac")->property("letter").toString(), QStringLiteral("P"));
    // The radius follows the icon's size with a factor per platform: 64 * 0.2237 = 14.3168 here
    // and 64 * 0.18 = 11.52 for the web.
    EXPECT_DOUBLE_EQ(item(*view, "iconMac")->property("cornerRadius").toDouble(), 64 * 0.2237);
    EXPECT_DOUBLE_EQ(item(*view, "iconWeb")->property("cornerRadius").toDouble(), 64 * 0.18);
    EXPECT_EQ(item(*view, "iconWeb")->property("letter").toString(), QStringLiteral("W"));
    EXPECT_TRUE(item(*view, "iconImage")->property("showsImage").toBool());
    // Image data that cannot be shown must not count as an image.
    EXPECT_FALSE(item(*view, "iconBroken")->property("showsImage").toBool());
    EXPECT_EQ(item(*view, "iconNone")->property("letter").toString(), QStringLiteral("?"));
    EXPECT_EQ(item(*view, "iconNone")->property("colorHex").toString(), QStringLiteral("#888888"));

    EXPECT_EQ(item(*view, "logo-lemonSqueezy")->property("displayName").toString(),
              QStringLiteral("Lemon Squeezy"));
    EXPECT_EQ(item(*view, "amountPlain")->property("text").toString(), QStringLiteral("$1,234.56"));
    EXPECT_EQ(item(*view, "amountSigned")->property("text").toString(), QStringLiteral("+€0.00"));
    EXPECT_EQ(item(*view, "miniHourly")->property("pointCount").toInt(), 24);
    EXPECT_EQ(item(*view, "miniEmpty")->property("pointCount").toInt(), 0);
    EXPECT_EQ(item(*view, "miniDaily")->property("accessibilityLabel").toString(),
              QStringLiteral("Revenue over the last 7 days"));
    EXPECT_EQ(item(*view, "confetti")->property("particleCount").toInt(), 90);

    // Types defined in QML get generated class names, so the match is on a part of the name.
    // isVisible also takes hidden ancestors into account, so a button inside a hidden parent is
    // not counted.
    const auto visibleButtons = [](QQuickItem* root) {
        const QList<QQuickItem*> items = allItems(root);
        return std::count_if(items.begin(), items.end(), [](QQuickItem* i) {
            return i->isVisible() && QByteArray(i->metaObject()->className()).contains("Button");
        });
    };
    EXPECT_EQ(visibleButtons(item(*view, "emptyChart")), 0);
    EXPECT_EQ(visibleButtons(item(*view, "emptyApps")), 1);
}

TEST_F(Gallery, AccessibleNames) {
    auto view = show(false, false);
    ASSERT_NE(view->rootObject(), nullptr);
    // An item without an accessible interface gives an empty name, so the comparison fails instead
    // of the test crashing. The interface belongs to Qt's cache and must not be deleted.
    const auto name = [&](const char* objectName) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(*view, objectName));
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name("deltaNone"), QStringLiteral("No previous period"));
    EXPECT_EQ(name("deltaDown"), QStringLiteral("Down 10% versus previous period"));
    EXPECT_EQ(name("logo-lemonSqueezy"), QStringLiteral("Lemon Squeezy"));
    EXPECT_EQ(name("miniHourly"), QStringLiteral("Revenue over the last 24 hours"));
    // Only the beginning is fixed; the name may go on after the comparison.
    EXPECT_TRUE(name("kpiToday").startsWith(QStringLiteral("Today, $482.50, Up 21% versus previous period")));
}

TEST_F(Gallery, PrivacyMasksAmountsTheMomentItChanges) {
    auto view = show(false, false);
    ASSERT_NE(view->rootObject(), nullptr);
    QQuickItem* amount = item(*view, "amountPlain");
    // The text is read straight after the write, with no event loop in between, so the change has
    // to reach the binding synchronously.
    UserDefaults::standard().set("privacyMode", true);
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("$•••"));
    UserDefaults::standard().set("privacyMode", false);
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("$1,234.56"));
}

TEST_F(Gallery, ReducedMotionFiresNoConfetti) {
    // This comes before show so that the page is already created with motion reduced; the later
    // change of trigger then tests that a new firing is refused too.
    Motion::setReduced(true);
    auto view = show(false, false);
    ASSERT_NE(view->rootObject(), nullptr);
    QQuickItem* confetti = item(*view, "confetti");
    EXPECT_FALSE(confetti->property("running").toBool());
    confetti->setProperty("trigger", 2);
    EXPECT_FALSE(confetti->property("running").toBool());
}

TEST_F(Gallery, ConfettiGoesIdleAfterItsDuration) {
    auto view = show(false, false);
    ASSERT_NE(view->rootObject(), nullptr);
    QQuickItem* confetti = item(*view, "confetti");
    // Even with no particles the run lasts its full duration, so going idle must depend on time
    // and not on particles being left.
    confetti->setProperty("count", 0);
    confetti->setProperty("trigger", 5);
    EXPECT_TRUE(confetti->property("running").toBool());
    // The spy starts once running is already true, so the first change it sees is the stop. The
    // item's type is defined in QML and has no C++ signal to point to, hence the string form.
    QSignalSpy idle(confetti, SIGNAL(runningChanged()));
    ASSERT_TRUE(idle.wait(3000));
    EXPECT_FALSE(confetti->property("running").toBool());
}

TEST_F(Gallery, Screenshots) {
    const QString dir = screenshotDir();
    for (const bool dark : {false, true}) {
        for (const bool privacy : {false, true}) {
            auto view = show(dark, privacy);
            ASSERT_NE(view->rootObject(), nullptr);
            // Fire again now that the window is up, and catch the confetti mid-flight.
            QQuickItem* confetti = item(*view, "confetti");
            confetti->setProperty("trigger", 2);
            // The wait ends once elapsed passes 0.35, or after three seconds.
            QTest::qWaitFor([&] { return confetti->property("elapsed").toDouble() > 0.35; }, 3000);
            const QImage sheet = view->grabWindow();
            // The settings go into the name, as in "-dark-privacy-on.png", so the four rounds do
            // not overwrite each other.
            const QString suffix = QStringLiteral("-%1-privacy-%2.png")
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                            privacy ? QStringLiteral("on") : QStringLiteral("off"));
            ASSERT_TRUE(sheet.save(QDir(dir).filePath(QStringLiteral("gallery") + suffix)));
            // Items are placed in logical units, but the grabbed image is in device pixels. At a
            // ratio of 2, an item at (10, 20) sized 100 by 40 grows by its margin to (4, 14) and
            // 112 by 52, and is cut out at (8, 28) with 224 by 104 pixels.
            const qreal ratio = sheet.devicePixelRatio();
            for (QQuickItem* cell : allItems(view->rootObject())) {
                // A capital first letter marks a cell that gets its own picture; names such as
                // iconMac are only for lookups.
                if (cell->objectName().isEmpty() || !cell->objectName().front().isUpper())
                    continue;
                const QRectF area = cell->mapRectToScene(cell->boundingRect()).adjusted(-6, -6, 6, 6);
                const QRect pixels(QPointF(area.topLeft() * ratio).toPoint(),
                                   QSizeF(area.size() * ratio).toSize());
                // Where the margin reaches past the sheet, copy fills in blank pixels, so a cell
                // at the edge still gives a full picture.
                EXPECT_TRUE(sheet.copy(pixels).save(QDir(dir).filePath(cell->objectName() + suffix)));
            }
            EXPECT_TRUE(warnings->list().isEmpty()) << warnings->list().join('\n').toStdString();
        }
    }
    // The theme object outlives this test, and the last round left it dark.
    Theme::instance()->setDark(false);
}
