#include "wizardcore.h"

#include "support/quickitems.h"
#include "support/waitfortask.h"
#include "wizard/addappflowmodel.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>

Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

// The sheet over a window the size of the main one, as File → Add App… opens it.
constexpr const char* sheetWindowQML = R"qml(
import QtQuick
import Pennyloft.Design
import Pennyloft.Wizard

Window {
    id: root
    required property var appModel
    readonly property alias sheet: sheet
    width: 900
    height: 700
    visible: true
    color: Theme.sidebarBackground

    AddAppFlowView {
        id: sheet
        appModel: root.appModel
        Component.onCompleted: Qt.callLater(open)
    }
}
)qml";

// One sheet in a software-rendered window, and the work of each frame it renders: from the animations'
// step to the frame on screen.
struct SheetWindow {
    WizardCore core;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    AddAppFlowModel* flow = nullptr;
    QQuickItem* stepArea = nullptr;
    QElapsedTimer frameClock;
    QList<double> frameMilliseconds;

    SheetWindow() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(sheetWindowQML, QUrl(QStringLiteral("qrc:/bench/SheetWindow.qml")));
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("appModel"), QVariant::fromValue<QObject*>(core.model.get())}});
        if (!made)
            qFatal("%s", qPrintable(component.errorString()));
        window.reset(qobject_cast<QQuickWindow*>(made));
        QObject::connect(window.get(), &QQuickWindow::afterAnimating, [this] { frameClock.start(); });
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, [this] {
            if (frameClock.isValid())
                frameMilliseconds.append(double(frameClock.nsecsElapsed()) / 1e6);
        });
        WizardCore::spin(300);
        QObject* sheet = window->property("sheet").value<QObject*>();
        flow = qobject_cast<AddAppFlowModel*>(sheet->property("flow").value<QObject*>());
        stepArea = visibleNamed(window->contentItem(), QStringLiteral("stepArea")).value(0);
        if (!flow || !stepArea)
            qFatal("The sheet did not load");
    }

    // Until the step area's transition has ended and its last frames are out.
    void settle() {
        WizardCore::waitUntil([this] { return !stepArea->property("busy").toBool(); }, 5000);
        WizardCore::spin(1000);
    }

    int framesOver(int milliseconds) {
        frameMilliseconds.clear();
        WizardCore::spin(milliseconds);
        return int(frameMilliseconds.size());
    }

    // Through the identity step with a typed name and the provider step with one provider picked, to the
    // colour step.
    void reachColor() {
        flow->setInput(QStringLiteral("Tally"));
        waitForTask(flow->runNext());
        flow->toggleProvider(ProviderKind::lemonSqueezy);
        waitForTask(flow->runNext());
        WizardCore::waitUntil([this] { return flow->endpoint().has_value(); }, 5000);
        flow->setSigningSecret(QStringLiteral("whsec_bench"));
        waitForTask(flow->runNext());
    }
};

// Frames the idle sheet renders over 2 s once each step's animations have ended (all must be 0).
void idleSheetFrames(benchmark::State& state) {
    int identity = 0;
    int provider = 0;
    int color = 0;
    for (auto _ : state) {
        SheetWindow sheet;
        sheet.settle();
        identity = sheet.framesOver(2000);
        sheet.flow->setInput(QStringLiteral("Tally"));
        waitForTask(sheet.flow->runNext());
        sheet.settle();
        provider = sheet.framesOver(2000);
        sheet.flow->goBack();
        sheet.settle();
        sheet.reachColor();
        sheet.settle();
        color = sheet.framesOver(2000);
    }
    state.counters["identityFrames"] = identity;
    state.counters["providerFrames"] = provider;
    state.counters["colorFrames"] = color;
}
// Counts over the idle time, which must be 0: one run says as much as a median of several would.
BENCHMARK(idleSheetFrames)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The mean work of a frame while the step area slides from identity to provider and back (Qt's software
// renderer); the iteration time is that mean.
void stepChangeFrameTime(benchmark::State& state) {
    SheetWindow sheet;
    sheet.flow->setInput(QStringLiteral("Tally"));
    sheet.settle();
    bool forward = true;
    QList<double> all;
    for (auto _ : state) {
        sheet.frameMilliseconds.clear();
        if (forward)
            waitForTask(sheet.flow->runNext());
        else
            sheet.flow->goBack();
        forward = !forward;
        sheet.settle();
        const QList<double> frames = sheet.frameMilliseconds;
        all.append(frames);
        const double mean =
            frames.isEmpty() ? 0 : std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size());
        state.SetIterationTime(mean / 1000);
        state.counters["framesPerChange"] = double(frames.size());
    }
    std::sort(all.begin(), all.end());
    state.counters["worstFrame_ms"] = all.isEmpty() ? 0 : all.back();
}
BENCHMARK(stepChangeFrameTime)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
