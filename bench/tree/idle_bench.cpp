// The My Tree screen left alone once its tree has grown in: the frames it draws and the processor time the
// whole process (render thread included) takes over ten seconds, on the display's OpenGL renderer.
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

// The QML modules are linked in statically, and these macros keep their plugin classes in the
// program so that the imports in MyTreeView.qml resolve at run time.
Q_IMPORT_QML_PLUGIN(Pennyloft_TreePlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

// User and system time added up over all threads of the process. The sum only grows, so a caller
// reads it twice and subtracts.
double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // 2 s and 500,000 µs become 2000 + 500 = 2500 ms.
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Gives each app one purchase made now, so that every app has revenue. The amounts rise in steps
// of 125,000 minor units: with five apps, from 1,250.00 to 6,250.00 USD.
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
        // Sale and base currency are both USD, so the two amounts are equal and need no rate.
        sale.amountMinor = sale.amountBaseMinor = (n + 1) * 125'000;
        sale.currency = sale.baseCurrency = QStringLiteral("USD");
        sale.environmentRaw = QStringLiteral("production");
        sale.occurredAt = sale.receivedAt = QDateTime::currentDateTimeUtc();
        model.store().mainContext().insert(sale);
    }
}

void idleScreen(benchmark::State& state) {
    // Checked before anything is built. Without a display, main() picks the offscreen platform,
    // and the benchmark then ends here as skipped.
    if (QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs an X display with OpenGL: run under xvfb-run");
        return;
    }
    constexpr int idleSeconds = 10;
    for (auto _ : state) {
        // The declaration order matters: the home exists before the standard defaults are asked
        // for, and the view is destroyed before the model its QML points to.
        TemporaryHome home;
        AppModel model(UserDefaults::standard());
        addApps(model, 5);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(960, 640);
        // The root object gets its model while it is being created, so this has to come before
        // setSource.
        view.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue<QObject*>(&model)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Tree/MyTreeView.qml")));
        // A failed load leaves no root object, and a missing or differently typed property
        // converts to null; both end in the skip below.
        auto* scene =
            view.rootObject() ? view.rootObject()->property("scene").value<TreeSceneHolder*>() : nullptr;
        auto* orbit = view.rootObject() ? view.rootObject()->findChild<TreeOrbitView*>() : nullptr;
        if (!scene || !orbit) {
            state.SkipWithError("the screen did not load");
            return;
        }
        QSignalSpy ready(scene, &TreeSceneHolder::ready);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view) || !ready.wait(60'000)) {
            state.SkipWithError("the tree was never installed");
            return;
        }
        // Grown in, its frames drawn and the header's amounts rolled in: a second without a frame.
        QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
        // Both conditions are needed: the growth can be over while the orbit still has frames to
        // come.
        if (!QTest::qWaitFor([&] { return !scene->animating() && orbit->pendingFrames() == 0; }, 60'000)) {
            state.SkipWithError("the tree never settled");
            return;
        }
        // The first wait that passes 1000 ms without a frame ends the loop. After 30 waits that
        // each saw a frame the measurement starts anyway, and continued drawing then shows in the
        // frames counter.
        for (int second = 0; second < 30 && frames.wait(1000); ++second)
            frames.clear();

        // Frames and processor time start from the same moment, so neither includes the loading or
        // the growth.
        frames.clear();
        const double before = processorMilliseconds();
        // An event loop of its own: QTest::qWait wakes every 10 ms.
        QEventLoop idle;
        QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
        state.counters["frames"] = double(frames.size());
        // Read while the screen still stands, so taking it down is not counted.
        state.counters["cpu_ms"] = processorMilliseconds() - before;
    }
}
// The reported time also covers loading and settling; the two counters carry the idle result.
BENCHMARK(idleScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
