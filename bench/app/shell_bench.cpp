#include "model/saleevent.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/trackedapp.h"
#include "onboarding/herodemotimeline.h"
#include "platform/userdefaults.h"
#include "support/statusnotifierwatcher.h"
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

#include <unistd.h>

// The real program on the display of this session (run under xvfb-run): its start to the first frame
// beside an empty Qt Quick window's, the time from Quit to the end of the process, what it does while
// nothing happens, its resident size with the window open and in the tray, and the processor time of the
// onboarding's demo. Frames are counted from the scene graph's own render log.

namespace {

const QString renderLog = QStringLiteral("qt.scenegraph.time.renderloop.debug=true");

// Lets the loopback relay answer while the benchmark waits.
void waitServing(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct LaunchOptions {
    QStringList arguments;
    // With a relay, the shell connects to it and so has nothing to retry.
    const TestRelay* relay = nullptr;
    // A user past onboarding, whose window opens on its screens; otherwise a first run.
    bool onboarded = true;
    // Apps stored before the start, each with sales.
    int apps = 0;
};

// Five apps' colours, as a user's apps differ.
const char* const appColours[] = {"#30D158", "#0A84FF", "#FF9F0A", "#BF5AF2", "#FF375F"};

// `count` apps with 216 production purchases between them over the last weeks, in the store of the data
// folder `dataHome`.
void storeApps(const QString& dataHome, int count) {
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    {
        const auto store = Store::makeSharedContainer(false);
        StoreContext& context = store->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        context.write([&] {
            for (int a = 0; a < count; ++a) {
                const TrackedApp app{.id = QUuid::createUuid(),
                                     .name = QStringLiteral("App %1").arg(a + 1),
                                     .colorHex = QString::fromLatin1(appColours[a % 5]),
                                     .platformRaw = "iOS",
                                     .createdAt = now.addDays(-60),
                                     .sortIndex = a,
                                     .currencyCode = "USD"};
                context.insert(app);
                for (int i = a; i < 216; i += count) {
                    const QDateTime at = now.addSecs(-3600 * (i + 1));
                    const qint64 amount = 499 + 250 * (i % 7);
                    context.insert(SaleEvent{.id = QStringLiteral("sale-%1").arg(i),
                                             .appID = app.id,
                                             .providerRaw = "stripe",
                                             .kindRaw = "purchase",
                                             .amountMinor = amount,
                                             .currency = "USD",
                                             .amountBaseMinor = amount,
                                             .baseCurrency = "USD",
                                             .environmentRaw = "production",
                                             .occurredAt = at,
                                             .receivedAt = at});
                }
            }
        });
    }
    qputenv("XDG_DATA_HOME", previous);
}

// A fresh home for each launch, so that no run finds another's instance or data.
struct Launch {
    QTemporaryDir home;
    QProcess process;
    int frames = 0;
    int framesInFlight = 0;

    explicit Launch(const QString& program, const LaunchOptions& options = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(folder), path);
        }
        UserDefaults defaults(home.filePath(QStringLiteral("XDG_CONFIG_HOME/pennyloft/defaults.json")));
        defaults.set(QStringLiteral("onboardingCompleted"), options.onboarded);
        if (options.relay)
            defaults.set(QStringLiteral("relayBaseURL"), options.relay->baseURL().toString());
        if (options.apps > 0)
            storeApps(home.filePath(QStringLiteral("XDG_DATA_HOME")), options.apps);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), renderLog);
        process.setProcessEnvironment(environment);
        process.start(program, options.arguments);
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

    // Gives the main window the keyboard and presses `keys` there.
    void pressInMainWindow(const QString& keys) const {
        const QString pid = QString::number(process.processId());
        QProcess::execute(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid", pid,
                                                      "--name", "^Pennyloft$", "windowfocus", "--sync"});
        QProcess::execute(QStringLiteral("xdotool"), {"key", keys});
    }

    // Resident memory in MB: the whole, and its anonymous and file-backed parts.
    struct Resident {
        double total = 0;
        double anonymous = 0;
        double files = 0;
    };
    Resident resident() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        Resident sizes;
        if (!status.open(QIODevice::ReadOnly))
            return sizes;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const double megabytes =
                line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
            if (line.startsWith("VmRSS:"))
                sizes.total = megabytes;
            else if (line.startsWith("RssAnon:"))
                sizes.anonymous = megabytes;
            else if (line.startsWith("RssFile:") || line.startsWith("RssShmem:"))
                sizes.files += megabytes;
        }
        return sizes;
    }

    // Processor time of all threads in seconds.
    double processorSeconds() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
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
                                     const LaunchOptions& options = {}) {
    auto launch = std::make_unique<Launch>(shell, options);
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
        const auto launch = settledShell(state, 0, {.relay = &relay});
        if (!launch)
            return;
        launch->pressInMainWindow(QStringLiteral("ctrl+q"));
        QElapsedTimer timer;
        timer.start();
        if (!launch->process.waitForFinished(10'000)) {
            state.SkipWithError("Quit did not end the process");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ShellQuitToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The window open, the relay connected and nothing happening: frames drawn and wake-ups per second over
// the arg's seconds. A minute catches what a timer of up to a minute does; being counts over the whole
// minute, one run of it says as much as a median would.
void BM_ShellIdle(benchmark::State& state) {
    if (displayMissing(state))
        return;
    const int seconds = int(state.range(0));
    TestRelay relay;
    for (auto _ : state) {
        const auto launch = settledShell(state, 5, {.relay = &relay});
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
BENCHMARK(BM_ShellIdle)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// Resident sizes of the floors: an empty Qt Quick window, and one holding an empty Qt Quick 3D view, of the
// main window's size, two seconds after their first frame.
void emptyWindowResident(benchmark::State& state, const QStringList& arguments) {
    if (displayMissing(state))
        return;
    for (auto _ : state) {
        Launch launch(emptyWindow, {.arguments = arguments});
        if (!launch.waitForFirstFrame()) {
            state.SkipWithError("no first frame");
            return;
        }
        waitServing(2000);
        const Launch::Resident resident = launch.resident();
        state.counters["resident_MB"] = resident.total;
        state.counters["anonymous_MB"] = resident.anonymous;
        state.counters["files_MB"] = resident.files;
    }
}

void BM_EmptyQuickWindowResident(benchmark::State& state) {
    emptyWindowResident(state, {"stay"});
}
BENCHMARK(BM_EmptyQuickWindowResident)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EmptyQuick3DWindowResident(benchmark::State& state) {
    emptyWindowResident(state, {"stay", "3d"});
}
BENCHMARK(BM_EmptyQuick3DWindowResident)->Iterations(1)->Unit(benchmark::kSecond);

// A user of five apps with their sales: the window open on My Tree with its tree grown and settled, and
// then with the window closed (Ctrl+W) and only the tray left, three seconds later; the process must
// still run.
void shellResident(benchmark::State& state, bool closeWindow) {
    if (displayMissing(state))
        return;
    // A tray host on the session bus, as a desktop panel is: without one, closing the window quits.
    StatusNotifierWatcher trayHost;
    if (!trayHost.startAndClaim()) {
        state.SkipWithError("no tray host: run in a session bus of its own");
        return;
    }
    TestRelay relay;
    for (auto _ : state) {
        const auto launch = settledShell(state, 2, {.relay = &relay, .apps = 5});
        if (!launch)
            return;
        if (closeWindow) {
            launch->pressInMainWindow(QStringLiteral("ctrl+w"));
            waitServing(3000);
            if (launch->process.state() != QProcess::Running) {
                state.SkipWithError("closing the window ended the program");
                return;
            }
        }
        const Launch::Resident resident = launch->resident();
        state.counters["resident_MB"] = resident.total;
        state.counters["anonymous_MB"] = resident.anonymous;
        state.counters["files_MB"] = resident.files;
    }
}

void BM_ResidentWindowOpen(benchmark::State& state) {
    shellResident(state, false);
}
BENCHMARK(BM_ResidentWindowOpen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ResidentTrayOnly(benchmark::State& state) {
    shellResident(state, true);
}
BENCHMARK(BM_ResidentTrayOnly)->Iterations(1)->Unit(benchmark::kSecond);

// A first run on the onboarding's hero page, its demo playing: the processor time of all the program's
// threads over one whole cycle of the demo, as a share of one core, and the frames drawn meanwhile.
void BM_HeroDemoCPU(benchmark::State& state) {
    if (displayMissing(state))
        return;
    TestRelay relay;
    for (auto _ : state) {
        Launch launch(shell, {.relay = &relay, .onboarded = false});
        if (!launch.waitForFirstFrame()) {
            state.SkipWithError("no first frame");
            return;
        }
        waitServing(2000);
        launch.process.waitForReadyRead(0);
        launch.newFrames();
        const double before = launch.processorSeconds();
        QElapsedTimer clock;
        clock.start();
        waitServing(int(HeroDemoTimeline::duration * 1000));
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.counters["cpu_share"] = (launch.processorSeconds() - before) / seconds;
        launch.process.waitForReadyRead(100);
        state.counters["frames_per_second"] = launch.newFrames() / seconds;
    }
}
BENCHMARK(BM_HeroDemoCPU)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
