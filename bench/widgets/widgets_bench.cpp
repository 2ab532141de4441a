#include "shared/widget/widgetdisplaymodel.h"
#include "shared/widget/widgetsnapshot.h"
#include "widgets/widgetentry.h"
#include "widgets/widgetsnapshotsample.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pennyloft_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

const QDateTime now(QDate(2026, 12, 18), QTime(15, 20), Qt::UTC);

// The sample with `apps` apps and as many sales, padded by an icon to about `bytes` on disk.
WidgetSnapshot snapshotOf(int apps, qsizetype iconBytes) {
    WidgetSnapshot snapshot = WidgetSnapshotSample::sample(now, "USD", QTimeZone::utc());
    const WidgetSnapshot::AppEntry first = snapshot.apps.first();
    for (int i = snapshot.apps.size(); i < apps; ++i) {
        WidgetSnapshot::AppEntry app = first;
        app.id = QStringLiteral("app-%1").arg(i);
        app.todayMinor = app.todayAppMinor = 1000 + i;
        snapshot.apps.append(app);
        for (WidgetSnapshot::Bucket& bucket : snapshot.hourly)
            bucket.perApp[app.id] = 100 * i;
    }
    if (iconBytes > 0)
        snapshot.apps.first().iconPNG = QByteArray(iconBytes, 'x');
    return snapshot;
}

struct SnapshotFile {
    QTemporaryDir dir;
    QString path = dir.filePath("widget-snapshot.json");

    explicit SnapshotFile(const WidgetSnapshot& snapshot) { WidgetSnapshot::write(snapshot, path); }
    qint64 size() const { return QFile(path).size(); }
};

void ReadDecodeAndDisplayModel(benchmark::State& state, const WidgetSnapshot& snapshot) {
    const SnapshotFile file(snapshot);
    for (auto _ : state) {
        const std::optional<WidgetSnapshot> read = WidgetSnapshot::read(file.path);
        benchmark::DoNotOptimize(WidgetDisplayModel(*read, std::nullopt));
    }
    state.counters["file_bytes"] = double(file.size());
}

// The floor of the same read: the bytes alone, without decoding.
void ReadBytesOnly(benchmark::State& state, const WidgetSnapshot& snapshot) {
    const SnapshotFile file(snapshot);
    for (auto _ : state) {
        QFile f(file.path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.counters["file_bytes"] = double(file.size());
}

// About 20 KB: thirty-two apps with their hours.
BENCHMARK_CAPTURE(ReadDecodeAndDisplayModel, typical_20KB, snapshotOf(32, 0))->Unit(benchmark::kMillisecond);
// Just under the 8 MiB cap, the size an icon-heavy file could reach.
BENCHMARK_CAPTURE(ReadDecodeAndDisplayModel, at_cap_8MiB, snapshotOf(40, 6'200'000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadBytesOnly, at_cap_8MiB, snapshotOf(40, 6'200'000))->Unit(benchmark::kMillisecond);

// What the main thread does per answer: the entry's texts and arcs, and the large widget's bindings, layout
// and a frame in the software renderer.
void MainThreadWorkPerEntry(benchmark::State& state) {
    qputenv("QT_QUICK_BACKEND", "software");
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Widgets/DesktopWidget.qml")));
    view.resize(364, 382);
    view.show();
    const WidgetSnapshot snapshot = snapshotOf(8, 0);
    std::unique_ptr<WidgetEntry> shown;
    qint64 total = 0;
    for (auto _ : state) {
        WidgetSnapshot next = snapshot;
        next.todayTotalMinor = ++total;
        auto entry = std::make_unique<WidgetEntry>(RevenueEntry{
            .date = now, .model = WidgetDisplayModel(next, std::nullopt), .family = WidgetFamily::large});
        view.rootObject()->setProperty("entry", QVariant::fromValue(entry.get()));
        benchmark::DoNotOptimize(view.grabWindow());
        shown = std::move(entry);
    }
}
BENCHMARK(MainThreadWorkPerEntry)->Unit(benchmark::kMillisecond);

} // namespace
