#include "core/appmodel.h"
#include "design/motion.h"
#include "design/theme.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/log.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"
#include "tree/growth/treegrowth.h"
#include "tree/landscapemodel.h"
#include "tree/mytreemodel.h"
#include "tree/treeorbitview.h"
#include "tree/treepartsmodel.h"
#include "tree/treesceneholder.h"

#include <QDir>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

Q_IMPORT_QML_PLUGIN(Pennyloft_TreePlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

const char* const colors[] = {"#FF9F0A", "#30D158", "#0A84FF", "#FF375F", "#BF5AF2", "#64D2FF",
                              "#FFD60A", "#AC8E68", "#5E5CE6", "#FF453A", "#32D74B", "#66D4CF"};

// The screen on a real store file, in a window of its own.
class TreeScreen : public testing::Test {
protected:
    void SetUp() override {
        defaults.set(QStringLiteral("privacyMode"), false);
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        Theme::instance()->setDark(false);
        Motion::setReduced(false);
        model = std::make_unique<AppModel>(defaults);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                warnings << error.toString();
        });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(960, 640);
    }

    void TearDown() override { EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString(); }

    void addApps(int count, const char* name = nullptr) {
        for (int n = 0; n < count; ++n) {
            TrackedApp app;
            // The tree grows from the apps' ids: the same ids draw the same tree in every run.
            app.id = QUuid::createUuidV5(QUuid(), QStringLiteral("app %1").arg(n));
            app.name = name ? QString::fromUtf8(name) : QStringLiteral("App %1").arg(n + 1);
            app.colorHex = QString::fromLatin1(colors[n % 12]);
            app.platformRaw = QStringLiteral("iOS");
            app.createdAt = QDateTime::currentDateTimeUtc();
            app.sortIndex = n;
            model->store().mainContext().insert(app);
            sale(app.id, (n + 1) * 125'000);
        }
    }

    void sale(const QUuid& app, qint64 cents) {
        SaleEvent sale;
        sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sale.appID = app;
        sale.providerRaw = QStringLiteral("stripe");
        sale.kindRaw = QStringLiteral("purchase");
        sale.amountMinor = cents;
        sale.currency = QStringLiteral("USD");
        sale.amountBaseMinor = cents;
        sale.baseCurrency = QStringLiteral("USD");
        sale.environmentRaw = QStringLiteral("production");
        sale.occurredAt = QDateTime::currentDateTimeUtc();
        sale.receivedAt = sale.occurredAt;
        model->store().mainContext().insert(sale);
    }

    // Shows the screen and waits until its tree is installed and drawn.
    void show() {
        view.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue<QObject*>(model.get())}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Tree/MyTreeView.qml")));
        ASSERT_TRUE(view.rootObject()) << warnings.join('\n').toStdString();
        // The input is read off the main thread: until it arrives the header has no figures to show.
        EXPECT_EQ(text("stageName"), "<none>");
        figures = view.rootObject()->property("figures").value<MyTreeModel*>();
        scene = view.rootObject()->property("scene").value<TreeSceneHolder*>();
        orbit = view.rootObject()->findChild<TreeOrbitView*>();
        ASSERT_TRUE(figures && scene && orbit);
        QSignalSpy ready(scene, &TreeSceneHolder::ready);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The install may come while the window is being exposed.
        ASSERT_TRUE(!ready.isEmpty() || ready.wait(20000));
        settle();
    }

    // Waits until the tweens have ended and the frames asked for are on screen. The last tween can end
    // without a frame after it, so the state is polled rather than each frame awaited. A new appearance
    // brings a new light probe, which Qt Quick 3D prefilters in that frame: seconds on Mesa's software
    // rasteriser, minutes on a loaded machine.
    void settle() {
        const bool settled = QTest::qWaitFor(
            [&] {
                return !scene->animating() && orbit->pendingFrames() == 0 && orbit->framesInFlight() == 0;
            },
            600000);
        ASSERT_TRUE(settled) << "animating " << scene->animating() << ", frames still wanted "
                             << orbit->pendingFrames() << ", drawn " << orbit->framesDrawn();
    }

    // Where a point of tree space appears in the window.
    QPointF project(QVector3D point) const {
        QQuickItem* viewport = findViewport(view.rootObject());
        QVector3D onView;
        QMetaObject::invokeMethod(viewport, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, onView),
                                  Q_ARG(QVector3D, point * TreeOrbitView::contentScale));
        return viewport->mapToScene(onView.toPointF());
    }

    // Where the meadow meets the near ridge's foot, right of the tree as the camera first looks.
    QPoint horizonPoint() const {
        const float angle = 3.14159f + 0.3f - 0.6f;
        return project({14 * std::sin(angle), 0.1f, 14 * std::cos(angle)}).toPoint();
    }

    // Every object under an item, the delegates of its repeaters included.
    static void collectObjects(QQuickItem* item, QList<QObject*>& objects) {
        objects += item->findChildren<QObject*>();
        for (QQuickItem* child : item->childItems())
            collectObjects(child, objects);
    }

    static QQuickItem* findViewport(QQuickItem* item) {
        if (item->inherits("QQuick3DViewport"))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findViewport(child))
                return found;
        return nullptr;
    }

    // Turns the appearance dark and waits until the scene has drawn it.
    void switchDark() {
        QSignalSpy changed(scene, &TreeSceneHolder::darkChanged);
        Theme::instance()->setDark(true);
        ASSERT_EQ(changed.size(), 1);
        ASSERT_TRUE(scene->dark());
        settle();
    }

    // After settle() and once the overlay's animations have ended and their last frame is on screen, no
    // frame comes in a second. The threaded render loop moves animations one display refresh per frame,
    // so on a loaded machine, where a frame takes a second, an amount's roll-in can go on drawing for half
    // a minute.
    void expectIdle() {
        QList<QObject*> objects;
        collectObjects(view.rootObject(), objects);
        const auto animating = [&] {
            return std::any_of(objects.begin(), objects.end(), [](QObject* object) {
                return object->inherits("QQuickAbstractAnimation") && object->property("running").toBool();
            });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !animating(); }, 600000));
        QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
        for (int trailing = 0; frames.wait(3000); ++trailing)
            ASSERT_LT(trailing, 3) << "still drawing";
        frames.clear();
        const int drawn = orbit->framesDrawn();
        EXPECT_FALSE(frames.wait(1000));
        EXPECT_EQ(orbit->framesDrawn(), drawn);
    }

    QString text(const char* objectName) const {
        QObject* item = view.rootObject()->findChild<QObject*>(QString::fromLatin1(objectName));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    QImage screenshot(const QString& name) {
        const QImage image = view.grabWindow();
        const QString folder =
            qEnvironmentVariable("PENNYLOFT_SCREENSHOT_DIR", QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        return image;
    }

    TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standard();
    std::unique_ptr<AppModel> model;
    QQuickView view;
    QStringList warnings;
    MyTreeModel* figures = nullptr;
    TreeSceneHolder* scene = nullptr;
    TreeOrbitView* orbit = nullptr;
};

// Delegates of a Repeater are not QObject children of the view, so walk the items.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// The mean grey of the 5 × 5 pixels round a point.
double brightness(const QImage& image, QPointF at) {
    double sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            sum += qGray(image.pixel(int(at.x()) + dx, int(at.y()) + dy));
    return sum / 25;
}

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST_F(TreeScreen, WithoutAppsItInvitesTheFirst) {
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(text("stageName"), "Seedling");
    EXPECT_EQ(text("earned"), "earned all time across 0 apps");
    EXPECT_EQ(text("remaining"), "$10");
    EXPECT_EQ(text("until"), "until Sprout");
    EXPECT_EQ(figures->progress(), 0.0);
    EXPECT_EQ(figures->summary(), "Your revenue tree: Seedling, 0 branches, one per app.");
    QQuickItem* add = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("addAppButton"));
    ASSERT_TRUE(add && add->isVisible());
    screenshot(QStringLiteral("tree-empty"));

    QSignalSpy selection(model.get(), &AppModel::sidebarSelectionChanged);
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    EXPECT_EQ(selection.size(), 1);
    EXPECT_EQ(model->property("sidebarSelection").toString(), "apps");
    EXPECT_TRUE(model->pendingAddApp());

    ASSERT_NO_FATAL_FAILURE(switchDark());
    screenshot(QStringLiteral("tree-empty-dark"));
}

TEST_F(TreeScreen, OneAppHasOneBranchAndAChip) {
    addApps(1, "<b>x</b>");
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(text("earned"), "earned all time across 1 app");
    EXPECT_EQ(text("stageName"), "Young tree");
    EXPECT_EQ(text("total"), "$1,250");
    EXPECT_EQ(figures->chips().size(), 1);
    QObject* header = view.rootObject()->findChild<QObject*>(QStringLiteral("treeHeader"));
    ASSERT_TRUE(header);
    auto* card = header->property("item").value<QQuickItem*>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->property("accessibleName").toString(), "Young tree, $1,250 earned all time across 1 app");
    // The first total stood still; its roll would stay inside its own line.
    auto* total = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("total"));
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->parentItem()->clip());
    for (QObject* child : total->children())
        if (child->inherits("QQuickAbstractAnimation"))
            EXPECT_FALSE(child->property("running").toBool());
    screenshot(QStringLiteral("tree-one-app"));

    const QString id = figures->chips().front().toMap().value("id").toString();
    QQuickItem* chip = findItem(view.rootObject(), "chip-" + id);
    ASSERT_TRUE(chip);
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
    EXPECT_EQ(model->property("sidebarAppID").toString(), id);
    // The pointer rests on the chip: its help shows the name's tags as text.
    QObject* help = chip->findChild<QObject*>(QStringLiteral("chipHelp"));
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->property("opened").toBool(); }, 10000));
    auto* helpText = help->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(helpText);
    EXPECT_EQ(helpText->property("text").toString(), "Open <b>x</b>");
    EXPECT_EQ(helpText->property("textFormat").toInt(), int(Qt::PlainText));

    ASSERT_NO_FATAL_FAILURE(switchDark());
    screenshot(QStringLiteral("tree-one-app-dark"));
}

TEST_F(TreeScreen, ManyAppsLightDarkAndPrivate) {
    addApps(5);
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(figures->chips().size(), 5);
    const QImage light = screenshot(QStringLiteral("tree-five-apps"));
    // The top of the frame is the sky's zenith colour, the middle its horizon.
    EXPECT_LT(distance(light.pixelColor(light.width() - 8, 4), scene->skyTop()), 60);
    EXPECT_LT(distance(light.pixelColor(horizonPoint()), scene->horizon()), 60)
        << light.pixelColor(horizonPoint()).name().toStdString();

    defaults.set(QStringLiteral("privacyMode"), true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(text("total").contains(QRegularExpression("[0-9]")));
    EXPECT_FALSE(text("remaining").contains(QRegularExpression("[0-9]")));
    settle();
    screenshot(QStringLiteral("tree-five-apps-private"));
    defaults.set(QStringLiteral("privacyMode"), false);

    ASSERT_NO_FATAL_FAILURE(switchDark());
    const QImage dark = screenshot(QStringLiteral("tree-five-apps-dark"));
    EXPECT_LT(distance(dark.pixelColor(dark.width() - 8, 4), scene->skyTop()), 60);
    EXPECT_LT(distance(dark.pixelColor(horizonPoint()), scene->horizon()), 60)
        << dark.pixelColor(horizonPoint()).name().toStdString();
}

TEST_F(TreeScreen, TwelveAppsLightAndDark) {
    addApps(12);
    ASSERT_NO_FATAL_FAILURE(show());
    screenshot(QStringLiteral("tree-twelve-apps"));
    ASSERT_NO_FATAL_FAILURE(switchDark());
    screenshot(QStringLiteral("tree-twelve-apps-dark"));
}

TEST_F(TreeScreen, DragWheelAndPinchMoveTheCameraThenStop) {
    addApps(3);
    ASSERT_NO_FATAL_FAILURE(show());
    const float yaw = orbit->yaw();
    const float pitch = orbit->pitch();
    const int before = orbit->framesDrawn();
    const QPoint start(480, 400);
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    QTest::mouseMove(&view, start + QPoint(50, 40));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(50, 40));
    EXPECT_LT(orbit->yaw(), yaw); // dragging right turns the tree
    EXPECT_GT(orbit->pitch(), pitch);
    settle();
    EXPECT_GT(orbit->framesDrawn(), before);

    QWheelEvent wheel(QPointF(480, 400), QPointF(480, 400), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_FLOAT_EQ(orbit->zoom(), 1.04f);

    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              QPointF(480, 400), QPointF(480, 400), QPointF(480, 400), 0.1, {});
    QCoreApplication::sendEvent(&view, &pinch);
    EXPECT_NEAR(orbit->zoom(), 1.04f * 1.1f, 1e-5);
    settle();

    ASSERT_NO_FATAL_FAILURE(expectIdle());
}

TEST_F(TreeScreen, ReducedMotionInstallsWithoutTweensInAFewFrames) {
    Motion::setReduced(true);
    addApps(2);
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(scene->tweens().empty());
    const int before = orbit->framesDrawn();
    QSignalSpy ready(scene, &TreeSceneHolder::ready);
    sale(figures->computed()->limbs[0].id, 50'000);
    // A new sale reaches the screen through the revision.
    model->scheduleRevisionBump();
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_TRUE(scene->tweens().empty());
    settle();
    EXPECT_LE(orbit->framesDrawn() - before, 3);
}

TEST_F(TreeScreen, TheSunLightsOneSideOfTheTrunkAndShadowsTheMeadow) {
    addApps(5);
    ASSERT_NO_FATAL_FAILURE(show());
    const TreeGrowth::Geometry geometry = TreeGrowth::geometry(*figures->computed());
    const TreeGrowth::Branch& trunk = geometry.branches.front();
    // A fifth of the way up, below every limb; angles round the trunk from +z towards +x. The camera looks
    // from 0.3 and the sun shines from 0.69, so 1.1 faces it and -0.5 turns away, both in view.
    const Float3 at = trunk.points[3];
    const float radius = trunk.radii[3];
    const auto onTrunk = [&](float angle) {
        return project({at.x + radius * std::sin(angle), at.y, at.z + radius * std::cos(angle)});
    };
    const QImage lit = screenshot(QStringLiteral("tree-sun"));
    const double sunSide = brightness(lit, onTrunk(1.1f));
    const double farSide = brightness(lit, onTrunk(-0.5f));
    EXPECT_GT(sunSide, farSide + 20) << "sunlit " << sunSide << ", far " << farSide;

    // The crown's shadow falls on the meadow away from the sun.
    QObject* sun = view.rootObject()->findChild<QObject*>(QStringLiteral("sun"));
    ASSERT_TRUE(sun);
    const QVector3D toSun = QVector3D(2.5f, 4.5f, 3.0f).normalized();
    std::vector<QPointF> shaded;
    for (const TreeGrowth::Puff& puff : geometry.puffs) {
        const QVector3D centre(puff.center.x, puff.center.y, puff.center.z);
        shaded.push_back(project(centre - toSun * (centre.y() / toSun.y())));
    }
    sun->setProperty("castsShadow", false);
    const QImage unshadowed = screenshot(QStringLiteral("tree-sun-no-shadow"));
    int darker = 0;
    for (const QPointF& p : shaded)
        darker += brightness(lit, p) < brightness(unshadowed, p) - 30;
    // A few may land behind the trunk.
    EXPECT_GE(darker, int(shaded.size()) * 3 / 4) << darker << " of " << shaded.size();
    // Away from the shadow the meadow is the same.
    const QPointF open = project({1.5f, 0, 1.5f});
    EXPECT_NEAR(brightness(lit, open), brightness(unshadowed, open), 3);
}

// In an entry of its own with QT_QUICK_BACKEND=software, where Qt Quick draws no 3D.
TEST_F(TreeScreen, WithoutA3DRendererTheOverlayStays) {
    if (QQuickWindow::sceneGraphBackend() != u"software")
        GTEST_SKIP() << "needs QT_QUICK_BACKEND=software";
    static QStringList logged;
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtCriticalMsg && qstrcmp(context.category, "tree") == 0)
                logged << message;
            previous(type, context, message);
        });
    addApps(2);
    view.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue<QObject*>(model.get())}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Tree/MyTreeView.qml")));
    ASSERT_TRUE(view.rootObject());
    figures = view.rootObject()->property("figures").value<MyTreeModel*>();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures->computed().has_value(); }, 20000));
    EXPECT_EQ(logged, QStringList{"3D renderer unavailable: the software scene graph draws no 3D"});
    EXPECT_FALSE(findViewport(view.rootObject()));
    EXPECT_EQ(text("earned"), "earned all time across 2 apps");
    EXPECT_EQ(text("total"), "$3,750");
    EXPECT_EQ(figures->chips().size(), 2);
    // The sky behind is the backdrop's.
    const QImage image = screenshot(QStringLiteral("tree-software"));
    const TreeSceneHolder* holder = view.rootObject()->property("scene").value<TreeSceneHolder*>();
    EXPECT_LT(distance(image.pixelColor(image.width() - 8, 4), holder->skyTop()), 12);
    EXPECT_LT(distance(image.pixelColor(image.width() - 8, image.height() * 3 / 4), holder->horizon()), 12);
}
