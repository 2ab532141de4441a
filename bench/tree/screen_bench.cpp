// The My Tree screen on the display's OpenGL renderer: left alone once its tree has grown in, the frames it
// draws and the processor time the whole process (render thread included) takes over ten seconds; and the
// time an appearance switch takes to reach the screen.
#include "core/appmodel.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"
#include "tree/treeorbitview.h"
#include "tree/treesceneholder.h"

#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_TreePlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void addApps(AppModel& model, int count) {
    for (int n = 0; n < count; ++n) {
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QStringLiteral("App %1").arg(n + 1);
        app.colorHex = QStringLiteral("#30D158");
        app.platformRaw = QStringLiteral("iOS");
        app.createdAt = QDateTime::currentDateTimeUtc();
        app.sortIndex = n;
        model.store().mainContext().insert(app);
        SaleEvent sale;
        sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sale.appID = app.id;
        sale.providerRaw = QStringLiteral("stripe");
        sale.kindRaw = QStringLiteral("purchase");
        sale.amountMinor = sale.amountBaseMinor = (n + 1) * 125'000;
        sale.currency = sale.baseCurrency = QStringLiteral("USD");
        sale.environmentRaw = QStringLiteral("production");
        sale.occurredAt = sale.receivedAt = QDateTime::currentDateTimeUtc();
        model.store().mainContext().insert(sale);
    }
}

// The screen with five apps, shown on the display, its tree grown in and a second gone without a frame;
// `problem` says what went wrong otherwise.
struct SettledScreen {
    TemporaryHome home;
    AppModel model{UserDefaults::standard()};
    QQuickView view;
    TreeSceneHolder* scene = nullptr;
    TreeOrbitView* orbit = nullptr;
    const char* problem = nullptr;

    SettledScreen() {
        addApps(model, 5);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(960, 640);
        view.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue<QObject*>(&model)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Tree/MyTreeView.qml")));
        if (view.rootObject()) {
            scene = view.rootObject()->property("scene").value<TreeSceneHolder*>();
            orbit = view.rootObject()->findChild<TreeOrbitView*>();
        }
        if (!scene || !orbit) {
            problem = "the screen did not load";
            return;
        }
        QSignalSpy ready(scene, &TreeSceneHolder::ready);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view) || !ready.wait(60'000)) {
            problem = "the tree was never installed";
            return;
        }
        // Grown in, its frames drawn and the header's amounts rolled in: a second without a frame.
        QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
        if (!QTest::qWaitFor([&] { return !scene->animating() && orbit->pendingFrames() == 0; }, 60'000)) {
            problem = "the tree never settled";
            return;
        }
        for (int second = 0; second < 30 && frames.wait(1000); ++second)
            frames.clear();
    }
};

bool displayMissing(benchmark::State& state) {
    if (QGuiApplication::platformName() == u"xcb")
        return false;
    state.SkipWithError("needs an X display with OpenGL: run under xvfb-run");
    return true;
}

void idleScreen(benchmark::State& state) {
    if (displayMissing(state))
        return;
    constexpr int idleSeconds = 10;
    for (auto _ : state) {
        SettledScreen screen;
        if (screen.problem) {
            state.SkipWithError(screen.problem);
            return;
        }
        QSignalSpy frames(&screen.view, &QQuickWindow::frameSwapped);
        const double before = processorMilliseconds();
        // An event loop of its own: QTest::qWait wakes every 10 ms.
        QEventLoop idle;
        QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
        state.counters["frames"] = double(frames.size());
        state.counters["cpu_ms"] = processorMilliseconds() - before;
    }
}
// Ten seconds each: three give a steady median of the processor time.
BENCHMARK(idleScreen)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

// The desktop turning dark: from the switch until the frames it asked for are on screen, the window
// unresponsive meanwhile when they take long.
void appearanceSwitch(benchmark::State& state) {
    if (displayMissing(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        SettledScreen screen;
        if (screen.problem) {
            state.SkipWithError(screen.problem);
            return;
        }
        state.ResumeTiming();
        screen.scene->setDark(true);
        if (!QTest::qWaitFor(
                [&] { return screen.orbit->pendingFrames() == 0 && screen.orbit->framesInFlight() == 0; },
                120'000)) {
            state.SkipWithError("the dark frames never came");
            return;
        }
    }
}
BENCHMARK(appearanceSwitch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
