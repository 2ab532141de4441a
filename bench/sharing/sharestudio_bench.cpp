#include "core/systemscheduler.h"
#include "platform/userdefaults.h"
#include "sharing/sharecarditem.h"
#include "sharing/sharestudiomodel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QDateTime at(int hour, int minute = 0) {
    return QDateTime(QDate(2026, 3, 4), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

ShareRequest saleRequest() {
    SaleShare sale{"Tally",      "#0A84FF", std::nullopt, Money{4999, "USD"},
                   "Pro yearly", "🇩🇪",      at(15, 41),   false};
    RecapShare recap{at(15, 41), Money{48250, "USD"}, 12, "Tally", "#0A84FF", std::nullopt, {}};
    return {QUuid::createUuid(), sale, std::nullopt, recap, ShareTemplate::sale};
}

ShareCardContext context() {
    return {at(15, 41), Calendar::forZone("Europe/Berlin", QLocale(QLocale::English, QLocale::UnitedStates)),
            QStringLiteral("en_US")};
}

// A studio on the story format with its preview in a window the size of the sheet's preview area.
struct Studio {
    QTemporaryDir home;
    UserDefaults defaults{home.filePath("defaults.json")};
    SystemScheduler scheduler;
    ShareStudioModel model{saleRequest(), defaults, scheduler, context()};
    QQuickWindow window;
    ShareCardItem* preview = new ShareCardItem(window.contentItem());
    int frames = 0;

    Studio() {
        model.setFormat(QStringLiteral("story"));
        window.resize(642, 568);
        preview->setSize(QSizeF(1080, 1920) * (536.0 / 1920));
        QObject::connect(&window, &QQuickWindow::frameSwapped, [this] { ++frames; });
        model.paintInto(preview);
        window.show();
        settle();
    }
    // Runs the event loop until a frame is shown after `change`, or 2 s pass.
    void waitForFrame() {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Runs the event loop until the model has rendered more than `renders` times, or 2 s pass.
    void waitForRender(int renders) {
        QEventLoop loop;
        QObject::connect(&model, &ShareStudioModel::renderedChanged, &loop, [&] {
            if (model.renderCount() > renders)
                loop.quit();
        });
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        if (model.renderCount() <= renders)
            loop.exec();
    }
    void settle() {
        waitForFrame();
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

const ShareStyle styles[] = {ShareStyle::celebrate, ShareStyle::minimal, ShareStyle::bold,
                             ShareStyle::orchard};

// From the option change to the new preview on screen, with the coalesced rendering it starts.
void BM_StudioOptionChangeToPaintedPreview(benchmark::State& state) {
    Studio studio;
    int next = 0;
    int renders = studio.model.renderCount();
    for (auto _ : state) {
        studio.model.setStyle(storedText(styles[++next % 4]));
        studio.model.paintInto(studio.preview);
        studio.waitForFrame();
        // The full-size rendering follows the preview; it is done before the next change, as at a user's
        // pace.
        state.PauseTiming();
        studio.waitForRender(renders);
        renders = studio.model.renderCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StudioOptionChangeToPaintedPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// Render, PNG encode and clipboard, as the Copy image button does.
void BM_StudioCopyStory(benchmark::State& state) {
    Studio studio;
    for (auto _ : state)
        benchmark::DoNotOptimize(studio.model.copyCardImage());
}
BENCHMARK(BM_StudioCopyStory)->Unit(benchmark::kMillisecond)->UseRealTime();

// An idle studio for one second: it renders no card and shows no frame.
void BM_StudioIdleSecond(benchmark::State& state) {
    Studio studio;
    for (auto _ : state) {
        const int frames = studio.frames;
        const int renders = studio.model.renderCount();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["frames"] = studio.frames - frames;
        state.counters["renders"] = studio.model.renderCount() - renders;
    }
}
// Counts over the idle time, which must be 0: one run says as much as a median of several would.
BENCHMARK(BM_StudioIdleSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(1);

} // namespace
