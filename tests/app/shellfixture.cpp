/*
 * Builds a complete application shell around a temporary home and takes it down again, so a test
 * can drive the real model and windows. Construction runs in dependency order: settings and
 * servers first, then the model, the updater and the desktop status, and last the shell, which
 * loads its QML through the engine. Members are initialised in the header's order, so the rate
 * server exists before the rate service asks for its address. Tests then store sample sales, open
 * the main window and save pictures of it through the helpers below.
 */
#include "shellfixture.h"

#include "app/appmodelforeign.h"
#include "model/clock.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretmemorybackend.h"
#include "platform/secretservicebackend.h"
#include "support/loopbacktransport.h"
#include "support/quietalertoutlets.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// A statically linked QML plugin is kept by the linker only when something refers to it; without
// these imports the engine could not find the modules.
Q_IMPORT_QML_PLUGIN(Pennyloft_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppDetailPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_MilestonesPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SharingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TreePlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)

ShellFixture::ShellFixture(const ShellOptions& options)
    : defaults(QDir(home.configPath()).filePath("pennyloft/defaults.json"))
    , keychain(options.keyringService.value_or(QStringLiteral("com.pennyloft.app.secrets")),
               options.keyringService
                   ? std::unique_ptr<SecretBackend>(std::make_unique<SecretServiceBackend>())
                   : std::make_unique<SecretMemoryBackend>())
    , rates(defaults, Clock::system(), rateServer.baseURL()) {
    // Has to come before the model is made. A plain file now holds the name the data folder needs,
    // so the folder cannot be created.
    if (options.blockedDataFolder) {
        QFile blocker(QDir(home.dataPath()).filePath("pennyloft"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The servers, the injected clock and the keyring watch exist only in this branch; otherwise
    // the model is given nothing but the settings.
    if (options.keyringBus) {
        relay = std::make_unique<TestRelay>();
        stripe = std::make_unique<FakeStripeAPI>();
        // The rate answer and the relay address are in place before the model is constructed, so
        // even its first look finds them.
        rateServer.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
        defaults.set(QStringLiteral("relayBaseURL"), relay->baseURL().toString());
        model = std::make_unique<AppModel>(
            defaults, AppModel::LiveServices{
                          .keychain = keychain,
                          .rates = rates,
                          .network = network,
                          .scheduler = scheduler,
                          .clock = options.clock ? *options.clock : Clock::system(),
                          .outlets = quietAlertOutlets(),
                          .sleepBus = QDBusConnection(QStringLiteral("none")),
                          .adapters = AdapterContext{std::make_shared<LoopbackTransport>(stripe->baseURL())},
                          .keyringBus = *options.keyringBus});
    } else {
        model = std::make_unique<AppModel>(defaults);
    }
    // Set before the shell exists, so its first look at the flag already finds onboarding
    // finished.
    if (!options.firstRun)
        defaults.set(QStringLiteral("onboardingCompleted"), true);
    // Written before the updater is constructed, as it would be if an earlier run had left it. An
    // unset option writes nothing, which differs from storing false.
    if (options.storedAutomaticChecks)
        defaults.set(QStringLiteral("updates.automaticallyChecks"), *options.storedAutomaticChecks);
    updater = std::make_unique<AppUpdater>(options.updates, defaults, network);
    // The process-wide pointers are set before the shell is made, since its QML may ask for these
    // objects while loading.
    AppModelForeign::instance = model.get();
    AppUpdater::setProcessInstance(updater.get());
    // A connection name that was never opened gives a disconnected QDBusConnection, which stands
    // for a desktop without a bus.
    status = std::make_unique<DesktopStatus>(
        *model, keychain,
        options.withoutSessionBus ? QDBusConnection(QStringLiteral("none")) : QDBusConnection::sessionBus());
    DesktopStatus::setProcessInstance(status.get());
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Connected before the shell is made, so warnings raised while its QML loads are recorded too.
    QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            warnings << error.toString();
    });
    shell = std::make_unique<AppShell>(engine, *model, *updater);
}

ShellFixture::~ShellFixture() {
    // The shell goes first, while the model and status it uses are still alive and registered.
    // Only then are the pointers cleared, and the members themselves are destroyed after this
    // body.
    shell.reset();
    DesktopStatus::setProcessInstance(nullptr);
    AppModelForeign::instance = nullptr;
}

// Returns null when the shell made no window, so callers assert on the result. A failed wait is
// recorded but the window is still returned.
QQuickWindow* ShellFixture::openMainWindow() {
    model->openMainWindow();
    QQuickWindow* window = shell->mainWindow();
    if (window) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}

// Sale i lies i + 1 minutes back: with a count of 12 they run from 1 to 12 minutes ago. The ids
// start at sale-0 on each call, so a second call on the same store would repeat them.
TrackedApp ShellFixture::addAppWithSales(int count, qint64 amountMinor) {
    const TrackedApp app{.id = QUuid::createUuid(),
                         .name = "Orchard Notes",
                         .colorHex = "#30D158",
                         .platformRaw = "iOS",
                         .createdAt = QDateTime::currentDateTimeUtc(),
                         .sortIndex = 0,
                         .currencyCode = "USD"};
    const QDateTime now = QDateTime::currentDateTime();
    StoreContext& context = model->store().mainContext();
    // One write holds the app and its sales together. Currency and base currency are both USD, so
    // the two amounts are equal and no rate is needed.
    context.write([&] {
        context.insert(app);
        for (int i = 0; i < count; ++i) {
            const QDateTime at = now.addSecs(-60 * (i + 1));
            context.insert(SaleEvent{.id = QStringLiteral("sale-%1").arg(i),
                                     .appID = app.id,
                                     .providerRaw = "stripe",
                                     .kindRaw = "purchase",
                                     .amountMinor = amountMinor,
                                     .currency = "USD",
                                     .amountBaseMinor = amountMinor,
                                     .baseCurrency = "USD",
                                     .environmentRaw = "production",
                                     .occurredAt = at,
                                     .receivedAt = at});
        }
    });
    return app;
}

// The folder is created first because QImage::save does not create it. Without the environment
// variable the pictures land in a folder relative to the working directory.
void saveScreenshot(QQuickWindow* window, const QString& name) {
    const QString folder = qEnvironmentVariable("PENNYLOFT_SCREENSHOT_DIR", QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    const QImage image = window->grabWindow();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}
