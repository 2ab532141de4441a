#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/mainthreadtime.h"
#include "support/manualscheduler.h"
#include "support/millionsales.h"
#include "support/pipelinesales.h"
#include "support/quietalertoutlets.h"
#include "support/temporaryhome.h"
#include "tray/menubarcontentmodel.h"
#include "tray/trayitem.h"
#include "tray/traypanel.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TrayPlugin)

namespace {

// The live core as the tray sees it, on the million sales: quiet alerts, the fan-out's timers on virtual
// time, no network. Built once.
struct LiveMillionSales {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    QNetworkAccessManager network;
    KeychainStore keychain{QStringLiteral("com.pennyloft.bench.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    FXService rates{defaults, Clock::system(), QUrl(QStringLiteral("http://127.0.0.1:9/"))};
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<AppModel> model;
    std::vector<QUuid> apps;

    LiveMillionSales() {
        // The panel renders in software, on a thread of its own as the application's windows do.
        qputenv("QSG_RENDER_LOOP", "threaded");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        copyKeptMillionSales();
        model = std::make_unique<AppModel>(
            defaults, AppModel::LiveServices{.keychain = keychain,
                                             .rates = rates,
                                             .network = network,
                                             .scheduler = scheduler,
                                             .clock = Clock::system(),
                                             .outlets = quietAlertOutlets(),
                                             .sleepBus = QDBusConnection(QStringLiteral("none")),
                                             .keyringBus = QDBusConnection(QStringLiteral("none"))});
        apps = storeMillionSales(model->store().mainContext());
        model->refreshWidgetSnapshot();
    }

    static LiveMillionSales& shared() {
        static LiveMillionSales fixture;
        return fixture;
    }
};

// One production sale stored by the pipeline's own connection while the tray's panel is open, and the
// snapshot's update for it that follows an ingest: the main thread's CPU time from the commit until the
// panel shows the new figures and the store's announcement has been handled (the panel's newest sales
// read again and the new row made).
void BM_NewSaleWithTrayPanelOpen(benchmark::State& state) {
    LiveMillionSales& f = LiveMillionSales::shared();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QSystemTrayIcon tray;
    TrayItem item(tray, engine, *f.model);
    item.panel().show(QRect(0, 0, 22, 22));
    if (!item.panel().isVisible()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    QCoreApplication::processEvents();
    MenuBarContentModel& content = item.content();
    PipelineSales sales(f.model->store(), QStringLiteral("tray-new-"));
    StoreContext& context = f.model->store().mainContext();
    // Sales an earlier run removed leave the snapshot only when it is built again.
    f.model->refreshWidgetSnapshot();
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    const double before = content.todayMinor();
    for (auto _ : state) {
        const QString sold = sales.sellOne(f.apps.front());
        const double start = threadSeconds();
        f.model->fanOut().refreshWidgetSnapshot(context, f.model->fxRates(), {sold});
        waitFor(&content, &MenuBarContentModel::figuresChanged, [] { return true; });
        // The announcement's turn and the reads it starts.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        state.SetIterationTime(threadSeconds() - start);
    }
    if (qint64(content.todayMinor() - before) != sales.soldMinor())
        state.SkipWithError("the panel missed a sale");
}
BENCHMARK(BM_NewSaleWithTrayPanelOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
