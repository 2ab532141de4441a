#include "platform/userdefaults.h"
#include "support/testrelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

// The real program on the display of this session (run under xvfb-run): its start to the first frame
// beside an empty Qt Quick window's, the time from Quit to the end of the process, and what it does while
// nothing happens. Frames are counted from the scene graph's own render log.

namespace {

const QString renderLog = QStringLiteral("qt.scenegraph.time.renderloop.debug=true");

// Lets the loopback relay answer while the benchmark waits.
void waitServing(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A fresh home for each launch, so that no run finds another's instance or data; with a relay, the shell
// connects to it and so has nothing to retry.
struct Launch {
    QTemporaryDir home;
    QProcess process;
    int frames = 0;
    int framesInFlight = 0;

    explicit Launch(const QString& program, const TestRelay* relay = nullptr) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(folder), path);
        }
        // A user past onboarding: the window opens on its screens.
        UserDefaults defaults(home.filePath(QStringLiteral("XDG_CONFIG_HOME/pennyloft/defaults.json")));
        defaults.set(QStringLiteral("onboardingCompleted"), true);
        if (relay)
            defaults.set(QStringLiteral("relayBaseURL"), relay->baseURL().toString());
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), renderLog);
        process.setProcessEnvironment(environment);
        process.start(program, {});
    }

    ~Launch() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Frames the render loop reported since the last call.
    int newFrames() {
        const QByteArray log = process.readAllStandardError();
        // The threaded render loop says "frame rendered", the basic and software ones "Frame rendered".
        const int found = int(log.count("Frame rendered")) + int(log.count("frame rendered"));
        frames += found;
        // The threaded render loop says when it starts a frame too: one started and not yet rendered is
        // still being drawn.
        framesInFlight += int(log.count("syncAndRender: start")) - int(log.count("frame rendered"));
        return found;
    }

    bool waitForFirstFrame() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30'000) {
            process.waitForReadyRead(20);
            QCoreApplication::processEvents();
            if (newFrames() > 0 || process.readAllStandardOutput().contains("first frame"))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    // Voluntary and involuntary context switches of each of the process's threads, by thread id.
    QHash<QString, qint64> switchesByThread() const {
        QHash<QString, qint64> switches;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks + u'/' + task + QStringLiteral("/status"));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.contains("ctxt_switches:"))
                    switches[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        return switches;
    }

    // Wake-ups of all threads over `milliseconds`, sampled each second so that threads that come and go
    // count too; every context switch is one.
    qint64 wakeUpsOver(int milliseconds) {
        QHash<QString, qint64> first = switchesByThread();
        QHash<QString, qint64> last = first;
        for (int waited = 0; waited < milliseconds; waited += 1000) {
            waitServing(1000);
            for (const auto& [task, count] : switchesByThread().asKeyValueRange()) {
                if (!first.contains(task))
                    first[task] = 0;
                last[task] = count;
            }
        }
        qint64 total = 0;
        for (const auto& [task, count] : last.asKeyValueRange())
            total += count - first.value(task);
        return total;
    }
};

const QString shell = QStringLiteral(PENNYLOFT_EXECUTABLE);
const QString emptyWindow = QStringLiteral(EMPTY_WINDOW_EXECUTABLE);

// The programs need an X display; without one each benchmark says so and is skipped.
bool displayMissing(benchmark::State& state) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    state.SkipWithError("needs an X display: run under xvfb-run, in a session bus with a keyring");
    return true;
}

void startToFirstFrame(benchmark::State& state, const QString& program) {
    if (displayMissing(state))
        return;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Launch launch(program);
        if (!launch.waitForFirstFrame()) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void BM_EmptyQuickWindowFirstFrame(benchmark::State& state) {
    startToFirstFrame(state, emptyWindow);
}
BENCHMARK(BM_EmptyQuickWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShellFirstFrame(benchmark::State& state) {
    startToFirstFrame(state, shell);
}
BENCHMARK(BM_ShellFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The shell with its first frame on screen and its start's own work settled: no frame drawn or being drawn
// for a second (the first frames of the 3D tree compile their shaders, which a software rasteriser takes a
// second or more for), then `settleSeconds` more; none when it never drew or never stopped drawing.
std::unique_ptr<Launch> settledShell(benchmark::State& state, int settleSeconds,
                                     const TestRelay* relay = nullptr) {
    auto launch = std::make_unique<Launch>(shell, relay);
    if (!launch->waitForFirstFrame()) {
        state.SkipWithError("no first frame");
        return nullptr;
    }
    QElapsedTimer quiet;
    quiet.start();
    for (int waited = 0; quiet.elapsed() < 1000; waited += 100) {
        if (waited > 60'000) {
            state.SkipWithError("the shell never stopped drawing");
            return nullptr;
        }
        waitServing(100);
        launch->process.waitForReadyRead(0);
        if (launch->newFrames() > 0 || launch->framesInFlight > 0)
            quiet.restart();
    }
    waitServing(settleSeconds * 1000);
    return launch;
}

// Ctrl+Q in the main window, as a user quits, until the process is gone.
void BM_ShellQuitToExit(benchmark::State& state) {
    if (displayMissing(state))
        return;
    // Connected, so that no retry countdown redraws the window each second.
    TestRelay relay;
    for (auto _ : state) {
        const auto launch = settledShell(state, 0, &relay);
        if (!launch)
            return;
        const QString pid = QString::number(launch->process.processId());
        QProcess::execute(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid", pid,
                                                      "--name", "^Pennyloft$", "windowfocus", "--sync"});
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("xdotool"), {"key", "ctrl+q"});
        if (!launch->process.waitForFinished(10'000)) {
            state.SkipWithError("Quit did not end the process");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ShellQuitToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The window open, the relay connected and nothing happening: frames drawn and wake-ups per second over
// the arg's seconds.
void BM_ShellIdle(benchmark::State& state) {
    if (displayMissing(state))
        return;
    const int seconds = int(state.range(0));
    TestRelay relay;
    for (auto _ : state) {
        const auto launch = settledShell(state, 5, &relay);
        if (!launch)
            return;
        launch->process.waitForReadyRead(0);
        launch->newFrames();
        const qint64 wakeUps = launch->wakeUpsOver(seconds * 1000);
        launch->process.waitForReadyRead(100);
        state.counters["frames"] = launch->newFrames();
        state.counters["wakeUpsPerSecond"] = double(wakeUps) / seconds;
    }
}
BENCHMARK(BM_ShellIdle)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
