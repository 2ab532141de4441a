#include "design/softwarerasteriser.h"
#include "design/theme.h"
#include "design/typography.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)

// Each looping animation of the program playing in a window of the size of the one it plays in, on the
// display's own OpenGL: the processor time of all the program's threads while it plays, as a share of one
// core, the frames drawn meanwhile, and the share once its window is hidden.

namespace {

struct Looping {
    QByteArray module;
    QByteArray item;
    QSize window;
};

// The main window's size, which the add-app sheet and the onboarding stand in, and the settings window's.
constexpr QSize mainWindow(1240, 860);
constexpr QSize settingsWindow(560, 640);

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor time over `milliseconds` of the event loop running, as a share of one core.
double shareOver(int milliseconds) {
    const double before = processorSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(milliseconds);
    return (processorSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9);
}

void BM_LoopingAnimationCPU(benchmark::State& state, const Looping& looping) {
    Typography::loadBundledFonts();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    Theme::paintWindow(&view);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(looping.window);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Pennyloft.Design\nimport " + looping.module +
                          "\nRectangle { color: Theme.background\n" + looping.item + "\n}",
                      QUrl(QStringLiteral("qrc:/looping-bench/Page.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    view.setContent(component.url(), &component, root.release());
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { ++frames; });
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    // Past the first frames, which compile the shaders.
    QTest::qWait(1000);
    for (auto _ : state) {
        frames = 0;
        QElapsedTimer clock;
        clock.start();
        state.counters["cpu_share"] = shareOver(2000);
        state.counters["frames_per_second"] = frames / (double(clock.nsecsElapsed()) / 1e9);
        view.hide();
        QTest::qWait(200);
        state.counters["hidden_cpu_share"] = shareOver(1000);
    }
    state.counters["software_rasteriser"] = SoftwareRasteriser::inUse();
}

// The add-app sheet's wait for the first event, its busy button, the settings' indeterminate bar and the
// onboarding's demo.
const Looping pulsingDot{"Pennyloft.Wizard", "PulsingDot { anchors.centerIn: parent }", mainWindow};
const Looping busySpinner{
    "Pennyloft.Wizard",
    "SheetButton { anchors.centerIn: parent; text: \"Next\"; busy: true; enabled: false }", mainWindow};
const Looping slidingProgressBar{
    "Pennyloft.Settings", "SlidingProgressBar { anchors.centerIn: parent; width: 300 }", settingsWindow};
const Looping heroDemo{"Pennyloft.Onboarding", "HeroDemoView { anchors.centerIn: parent }", mainWindow};

BENCHMARK_CAPTURE(BM_LoopingAnimationCPU, pulsingDot, pulsingDot)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LoopingAnimationCPU, busySpinner, busySpinner)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LoopingAnimationCPU, slidingProgressBar, slidingProgressBar)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LoopingAnimationCPU, heroDemo, heroDemo)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
