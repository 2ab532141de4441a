#include "design/motion.h"
#include "design/symbolicon.h"
#include "design/theme.h"
#include "fixtures.h"
#include "platform/userdefaults.h"
#include "sharing/sharecardrenderer.h"
#include "sharing/sharestudiomodel.h"
#include "support/currentlocale.h"
#include "support/manualscheduler.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
#include "support/screenshotdir.h"
#include "support/temporaryhome.h"
#include "support/virtualanimationclock.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

Q_IMPORT_QML_PLUGIN(Pennyloft_SharingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

// The studio's sheet in a window of its size, driven with the keyboard and the mouse of the window.
class StudioView : public testing::Test {
protected:
    void SetUp() override {
        // The modules' QML types, the shared ones of the design module among them.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        warnings.watch(engine);
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Sharing/ShareStudioView.qml")));
        // In the window before it completes, as in the studio's own window: the save dialog finds the window
        // it opens in then.
        view.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
        ASSERT_TRUE(view) << component.errorString().toStdString();
        component.setInitialProperties(view.get(), {{"studio", QVariant::fromValue(studio.get())}});
        view->setParentItem(window.contentItem());
        component.completeCreate();
        window.resize(980, 640);
        view->setSize(QSizeF(980, 640));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return studio->hasRendered(); }));
    }

    void TearDown() override {
        // The dialog's items go by deferred deletion, and their textures with the next frame.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.grabWindow();
    }

    QQuickItem* named(const char* name) const {
        const QList<QQuickItem*> found = visibleNamed(window.contentItem(), QString::fromLatin1(name));
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(QQuickItem* item) { QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item)); }

    TemporaryHome home;
    CurrentLocale english{"en_US"};
    UserDefaults defaults{home.configPath() + "/defaults.json"};
    ManualScheduler scheduler{QDateTime(QDate(2026, 3, 4), QTime(15, 41), Qt::UTC)};
    std::unique_ptr<ShareStudioModel> studio =
        std::make_unique<ShareStudioModel>(fixtures::fullRequest(), defaults, scheduler, fixtures::context());
    QmlWarnings warnings;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

TEST_F(StudioView, EverySymbolItShowsIsDrawn) {
    int symbols = 0;
    for (QQuickItem* item : allItems(window.contentItem())) {
        if (const auto* symbol = qobject_cast<SymbolIcon*>(item); symbol && !symbol->name().isEmpty()) {
            ++symbols;
            EXPECT_TRUE(symbol->known()) << symbol->name().toStdString();
        }
    }
    EXPECT_GT(symbols, 10);
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("previewFirst")->width() > 500; }));
    QDir().mkpath(screenshotDir() + "/sharing-studio");
    EXPECT_TRUE(window.grabWindow().save(screenshotDir() + "/sharing-studio/symbols.png"));
}

// The chosen segment shows the studio's value: clicking it again leaves it chosen, and a value the studio
// takes later moves the highlight.
TEST_F(StudioView, AChosenSegmentClickedAgainStaysChosen) {
    QList<QQuickItem*> segments;
    for (QQuickItem* item : allItems(named("formatPicker"))) {
        if (item->inherits("QQuickAbstractButton"))
            segments.append(item);
    }
    ASSERT_EQ(segments.size(), 3);
    const auto chosen = [](QQuickItem* segment) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(segment);
        EXPECT_EQ(accessible && accessible->state().checked, segment->property("checked").toBool());
        return segment->property("checked").toBool();
    };
    const QString first = studio->format();
    ASSERT_TRUE(chosen(segments[0]));
    for (int i = 0; i < 2; ++i) {
        click(segments[0]);
        QCoreApplication::processEvents();
        EXPECT_EQ(studio->format(), first);
        EXPECT_TRUE(chosen(segments[0]));
    }
    click(segments[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->format() != first; }));
    EXPECT_TRUE(chosen(segments[1]));
    EXPECT_FALSE(chosen(segments[0]));
    studio->setFormat(first);
    EXPECT_TRUE(chosen(segments[0]));
    EXPECT_FALSE(chosen(segments[1]));
}

// The studio's animations on a clock of the test's own, which must exist before the studio's window.
struct VirtualTime {
    VirtualAnimationClock clock;
};
class StudioMotion : public VirtualTime, public StudioView {
protected:
    void TearDown() override {
        StudioView::TearDown();
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
    }

    // The clock moved on by `msecs`, after the events that start animations.
    void run(int msecs) {
        QTest::qWait(20);
        clock.advance(msecs);
        QCoreApplication::processEvents();
    }

    void frame(const QString& name) {
        QDir().mkpath(screenshotDir() + "/sharing-studio");
        EXPECT_TRUE(window.grabWindow().save(screenshotDir() + "/sharing-studio/" + name + ".png"));
    }
};

// The preview's shadow is blurred: below the card it fades out gradually, still there 14 points down, where a
// hard shadow 8 points deep has long ended. In light and dark.
TEST_F(StudioMotion, ThePreviewCastsASoftShadow) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        Theme::instance()->setDark(dark);
        QTest::qWait(20);
        QQuickItem* card = named("previewFrame");
        ASSERT_TRUE(card);
        const QImage shot = window.grabWindow();
        const QPointF bottom = card->mapToScene(QPointF(card->width() / 2, card->height()));
        const auto luminance = [&](double below) {
            return qGray(shot.pixel(QPoint(int(bottom.x()), int(bottom.y() + below))));
        };
        const int clear = luminance(60);
        const int depths[] = {2, 6, 10, 14, 20};
        int previous = 0;
        for (int i = 0; i < 5; ++i) {
            const int darkness = clear - luminance(depths[i]);
            if (i > 0)
                EXPECT_LT(darkness, previous) << depths[i] << " points below";
            previous = darkness;
        }
        // Black at a quarter shows less on the dark background.
        EXPECT_GT(clear - luminance(14), dark ? 0 : 3);
        EXPECT_GT(clear - luminance(2), dark ? 5 : 15);
        frame(dark ? "soft-shadow-dark" : "soft-shadow-light");
    }
}

// A change of the size springs the frame to the new shape while the new painting fades in; under reduced
// motion the frame takes the new size at once and only the fade is left. Start, middle and end are saved.
TEST_F(StudioMotion, AnOptionChangeSpringsThePreviewAndReducedMotionOnlyFades) {
    QQuickItem* card = named("previewFrame");
    ASSERT_TRUE(card);
    const struct {
        bool reduced;
        const char* format;
    } changes[] = {{false, "square"}, {true, "story"}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.reduced);
        Motion::setReduced(change.reduced);
        const double widthBefore = card->width();
        const double heightBefore = card->height();
        // The painting behind takes the new card and comes to the front.
        QQuickItem* coming =
            named("previewFirst")->opacity() < 0.5 ? named("previewFirst") : named("previewSecond");
        studio->setFormat(QString::fromLatin1(change.format));
        run(0);
        const QString name = change.reduced ? "option-change-reduced-" : "option-change-";
        const double widthStart = card->width();
        const double heightStart = card->height();
        EXPECT_EQ(coming->opacity(), 0);
        frame(name + "start");
        const int duration = Motion::instance()->snappy().duration;
        int elapsed = 0;
        for (; elapsed < duration && coming->opacity() < 0.45; elapsed += 8)
            run(8);
        // Landscape to square keeps the width the area allows for a while: the height shows the spring.
        const double heightMiddle = card->height();
        const double opacityMiddle = coming->opacity();
        frame(name + "middle");
        // To the animations' end and no further: see VirtualAnimationClock.
        run(duration - elapsed);
        frame(name + "end");
        const double widthEnd = card->width();
        const double heightEnd = card->height();
        EXPECT_GT(opacityMiddle, 0);
        EXPECT_LT(opacityMiddle, 1);
        EXPECT_EQ(coming->opacity(), 1);
        EXPECT_LT(widthEnd, widthBefore - 50) << "a narrower format";
        if (change.reduced) {
            EXPECT_EQ(widthStart, widthEnd) << "no movement, only the fade";
            EXPECT_EQ(heightStart, heightEnd);
        } else {
            EXPECT_EQ(widthStart, widthBefore);
            EXPECT_EQ(heightStart, heightBefore);
            EXPECT_GT(heightMiddle, heightStart + 5);
            EXPECT_LT(heightMiddle, heightEnd - 5);
        }
    }
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

// The confirmation line fades in on the same spring, and on the plain ease under reduced motion.
TEST_F(StudioMotion, TheStatusLineFadesIn) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        QQuickItem* line = nullptr;
        for (QQuickItem* item : allItems(window.contentItem()))
            line = item->objectName() == "statusLine" ? item : line;
        ASSERT_TRUE(line);
        studio->copy();
        run(0);
        EXPECT_EQ(line->opacity(), 0);
        const int duration = Motion::instance()->snappy().duration;
        run(duration / 4);
        EXPECT_GT(line->opacity(), 0);
        EXPECT_LT(line->opacity(), 1);
        frame(reduced ? "status-line-reduced-middle" : "status-line-middle");
        run(duration - duration / 4);
        EXPECT_EQ(line->opacity(), 1);
        // Cleared by the studio's timer; the line fades out again before the next round.
        scheduler.advance(std::chrono::seconds(3));
        run(0);
        run(duration);
        EXPECT_EQ(line->opacity(), 0);
    }
}

// In a suite of its own: see tests/sharing/CMakeLists.txt.
class StudioViewDialog : public StudioView {};

// The save dialog answered as a user does: the proposed name is typed over, and its button saves.
TEST_F(StudioViewDialog, SavesThroughTheFileDialogAsTheUserNamesIt) {
    QTemporaryDir folder;
    QObject* dialog = view->property("saveDialog").value<QObject*>();
    ASSERT_TRUE(dialog);
    click(named("saveButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->exporting(); }));
    EXPECT_EQ(dialog->property("selectedFile").toUrl().fileName(), QStringLiteral("Pennyloft Sale.png"));
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), studio->proposedFolder());
    // The user goes to another folder.
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));

    QQuickItem* nameField = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (nameField = named("fileNameTextField")) != nullptr; }))
        << "dialog visible: " << dialog->property("visible").toBool();
    click(nameField);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    for (const char c : std::string_view("Launch day"))
        QTest::keyClick(&window, c);
    QTest::keyClick(&window, Qt::Key_Return);
    // Return only takes the name; the button that says Save accepts.
    QQuickItem* accept = nullptr;
    for (QQuickItem* item : allItems(window.contentItem())) {
        if (item->isVisible() && item->inherits("QQuickAbstractButton") &&
            item->property("text").toString() == QLatin1String("Save"))
            accept = item;
    }
    ASSERT_TRUE(accept);
    click(accept);
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio->status() == QLatin1String("Saved"); }))
        << dialog->property("selectedFile").toUrl().toString().toStdString();
    EXPECT_FALSE(studio->exporting());

    QFile saved(folder.filePath(QStringLiteral("Launch day.png")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), renderCardPNG(*studio->request(), studio->options(), studio->context()));
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

} // namespace
