#include "design/typography.h"
#include "onboarding/herodemoframe.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pennyloft_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

const QByteArray demoPage = R"(
import QtQuick
import Pennyloft.Onboarding

Item {
    width: 620
    height: 320

    HeroDemoView {
        objectName: "demo"
        anchors.centerIn: parent
    }
}
)";

const QByteArray emptyPage = R"(
import QtQuick

Item {
    width: 620
    height: 320
}
)";

std::unique_ptr<QQuickView> showPage(const QByteArray& qml) {
    Typography::loadBundledFonts();
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view->engine());
    component.setData(qml, QUrl(QStringLiteral("qrc:/herodemo-bench/Page.qml")));
    view->setContent(component.url(), &component, component.create());
    view->show();
    QTest::qWaitForWindowExposed(view.get());
    return view;
}

// The floor: a frame of an empty window of the same size.
void BM_EmptyFrame(benchmark::State& state) {
    const auto view = showPage(emptyPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(view->grabWindow());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// One demo frame: the values at a new time, the scene updated and painted into the window's image. The
// times walk the whole cycle, so the card's amount changes and the island morphs.
void BM_HeroDemoFrame(benchmark::State& state) {
    const auto view = showPage(demoPage);
    view->rootObject()->findChild<QQuickItem*>(QStringLiteral("demo"))->setProperty("running", false);
    HeroDemoFrame* frame = view->rootObject()->findChild<HeroDemoFrame*>();
    double seconds = 0;
    for (auto _ : state) {
        seconds = seconds + 1.0 / 60 > HeroDemoTimeline::duration ? 0 : seconds + 1.0 / 60;
        frame->setTime(seconds);
        benchmark::DoNotOptimize(view->grabWindow());
    }
}
BENCHMARK(BM_HeroDemoFrame)->Unit(benchmark::kMillisecond);

// Frames the window presents in 5 s: shown and playing for comparison, then with the page not shown
// (`running` false) and with the window hidden, where there must be none.
enum class Showing { playing, pageNotShown, windowHidden };

void BM_FramesInFiveSeconds(benchmark::State& state, Showing showing) {
    const auto view = showPage(demoPage);
    QQuickItem* demo = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("demo"));
    if (showing == Showing::pageNotShown)
        demo->setProperty("running", false);
    if (showing == Showing::windowHidden)
        view->hide();
    QTest::qWait(200);
    int frames = 0;
    QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [&] { ++frames; });
    for (auto _ : state) {
        frames = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000)
            QTest::qWait(50);
    }
    state.counters["frames"] = frames;
    state.counters["playing"] = demo->property("playing").toBool();
}
BENCHMARK_CAPTURE(BM_FramesInFiveSeconds, playing, Showing::playing)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Counts over the idle time, which must be 0: one run says as much as a median of several would.
BENCHMARK_CAPTURE(BM_FramesInFiveSeconds, pageNotShown, Showing::pageNotShown)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesInFiveSeconds, windowHidden, Showing::windowHidden)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
