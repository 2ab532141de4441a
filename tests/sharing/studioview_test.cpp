#include "design/symbolicon.h"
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
    // The frame springs open from nothing: the picture waits for the card at its full size.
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
