#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/desktopcelebration.h"
#include "alerts/desktopisland.h"
#include "alerts/islandcontroller.h"
#include "alerts/notifications/notificationservice.h"
#include "alerts/sounds/soundplayer.h"
#include "app/appmodelforeign.h"
#include "app/appshell.h"
#include "app/appupdater.h"
#include "app/commandline.h"
#include "app/desktopstatus.h"
#include "app/graphicsdriverpreload.h"
#include "app/idlememory.h"
#include "app/processend.h"
#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/systemscheduler.h"
#include "core/widgetfeed/sessionbuswidgetcenter.h"
#include "design/motion.h"
#include "design/theme.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "platform/desktopnotifications.h"
#include "platform/log.h"
#include "platform/notificationpermission.h"
#include "platform/preferx11.h"
#include "platform/singleinstance.h"
#include "platform/userdefaults.h"
#include "wizard/iconimage.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <memory>

Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppDetailPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_MilestonesPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SharingPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_AppsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TrayPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TreePlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)

int main(int argc, char** argv) {
    shareHeapArenas();
    // A reader of standard error that went away must not end the application; writes then just fail.
    std::signal(SIGPIPE, SIG_IGN);

    // Before the display is opened, so that --help and --version work without one.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout);
        if (CommandLine::answerInformational(arguments, out))
            return 0;
    }

    // X11 (or XWayland) is what the island's always-on-top, non-focusing panels need.
    preferX11(argc, argv);
    const QVariantMap launchPlatformData = SingleInstance::launchPlatformData();

    QApplication app(argc, argv);
    ProcessEnd end;
    QApplication::setApplicationName(QStringLiteral("Pennyloft"));
    QApplication::setDesktopFileName(QStringLiteral("com.pennyloft.app"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/pennyloft.svg")));
    Log::install();
    // A second launch brings the running copy forward and ends here, before it opens the store.
    SingleInstance instance(QDBusConnection::sessionBus(), SingleInstance::defaultLockFolder());
    if (!instance.claim(launchPlatformData))
        return 0;
    // Before the model: the island's panel loads its view in this engine and goes before it. Before the
    // driver's thread too: the engine's own thread would not start until the driver had loaded.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    GraphicsDriverPreload driver;
    Theme::installOnApplication();
    // Compiled while the driver loads; opening the window finds it ready. Let go once the window is made,
    // so that a window closed to the tray takes its compiled screens with it.
    auto mainWindow = std::make_unique<QQmlComponent>(&engine, AppShell::mainWindowUrl());

    QNetworkAccessManager network;
    SystemScheduler scheduler;
    KeychainStore& keychain = KeychainStore::shared();
    // PENNYLOFT_FAKE_NOTCH=200x32 draws a notch of that size, to see the island's black shape.
    auto island =
        makeDesktopIsland(scheduler, engine, parseFakeNotch(qEnvironmentVariable("PENNYLOFT_FAKE_NOTCH")));
    IslandController& islandController = *island;
    DesktopNotifications desktopNotifications(QDBusConnection::sessionBus());
    NotificationPermission notificationPermission(desktopNotifications);
    NotificationPermission::setProcessInstance(&notificationPermission);
    auto notifier = std::make_unique<NotificationService>(desktopNotifications, UserDefaults::standard());
    NotificationActions& notificationActions = notifier->actions();
    SaleFanOut::Outlets outlets{.island = std::move(island),
                                .celebration = makeDesktopCelebration(scheduler, engine),
                                .notifications = std::move(notifier),
                                .sound = std::make_unique<SoundPlayer>(),
                                .widgets = std::make_unique<SessionBusWidgetCenter>()};
    AppModel model(UserDefaults::standard(),
                   AppModel::LiveServices{.keychain = keychain,
                                          .rates = FXService::shared(),
                                          .network = network,
                                          .scheduler = scheduler,
                                          .clock = Clock::system(),
                                          .outlets = std::move(outlets),
                                          .thumbnail = downscaledPNG,
                                          .reducedMotion = [] { return Motion::reduced(); }});
    model.wireFanOut(islandController.actions(), notificationActions);
    AppUpdater updater(UpdaterConfiguration::fromBuild(), UserDefaults::standard(), network);
    DesktopStatus status(model, keychain, QDBusConnection::sessionBus());
    AppModelForeign::instance = &model;
    AppUpdater::setProcessInstance(&updater);
    DesktopStatus::setProcessInstance(&status);

    driver.wait();
    AppShell shell(engine, model, updater);
    QObject::connect(&instance, &SingleInstance::activationRequested, &shell, &AppShell::openMainWindow);
    QObject::connect(&desktopNotifications, &DesktopNotifications::activationTokenGiven, &shell,
                     &AppShell::takeActivationToken);
    // The tray item keeps the application reachable after its last window closes; without a tray there
    // would be no way back, so closing the last window then quits.
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable());
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(Log::app) << "No system tray: closing the last window quits";

    // Opening the window runs its root task: the widget snapshot, a revision bump and, once the event loop
    // runs, the live core's start.
    shell.openMainWindow();
    mainWindow.reset();
    return end.code = QApplication::exec();
}
